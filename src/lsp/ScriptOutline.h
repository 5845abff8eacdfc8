// What an editor needs to know about a script's names: its function declarations (name,
// parameters, where the body starts and ends), its `newvar` declarations and the function each
// belongs to, and every call written in it. Strings and comments are passed over as the
// interpreter passes them; offsets are byte offsets into the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lsp/TextDocument.h"

namespace zoq::lsp {

struct NamePlace {
    std::string name;
    size_t offset = 0;  // of the name's first byte
};

struct FunctionInfo {
    NamePlace name;
    std::string params;  // as written between the parentheses, trimmed
    std::vector<NamePlace> paramNames;
    bool returnsArray = false;
    size_t start = 0;  // the keyword `function`
    size_t end = 0;    // after the closing `}` (the end of the text without one)
};

struct VariableInfo {
    NamePlace name;
    int32_t function = -1;  // index into functions, -1 at top level (a global)
};

struct Outline {
    std::vector<FunctionInfo> functions;
    std::vector<VariableInfo> variables;
    std::vector<NamePlace> calls;  // name( … ) outside declarations
    // The function whose declaration holds the offset, -1 outside every function.
    int32_t functionAt(size_t offset) const;
    // The declared function of that name (letter case ignored), -1 when there is none.
    int32_t findFunction(const std::string& name) const;
    // The script function a name calls or declares: -1 for a built-in's name or none.
    int32_t scriptFunction(const std::string& name) const;
    // The variables a body sees: the function's parameters and `newvar`s, then the globals
    // (function -1: the top level's own).
    std::vector<NamePlace> visibleVariables(int32_t function) const;
};

Outline BuildOutline(const std::string& text);
// Whether the name is a built-in's, matched exactly as the dispatcher matches it.
bool IsBuiltinName(const std::string& name);
// Where the name stands in the document.
Range NameRange(const TextDocument& document, const NamePlace& place);
// Whether the byte can belong to a name (letters, digits, `_`, `.` and `~`).
bool IsNameByte(char c);
// The name around the offset (the cursor may stand right after it); empty when there is none.
NamePlace NameAt(const std::string& text, size_t offset);
// Parameter names of a parameter list text, split at commas.
std::vector<std::string> SplitParams(const std::string& params);

}  // namespace zoq::lsp
