// What an editor needs to know about a script's names: its function declarations (name,
// parameters, where the body starts and ends), its `newvar` declarations and the function each
// belongs to, and every call written in it. Strings and comments are passed over as the
// interpreter passes them; offsets are byte offsets into the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
};

Outline BuildOutline(const std::string& text);
// Whether the byte can belong to a name (letters, digits, `_`, `.` and `~`).
bool IsNameByte(char c);
// The name around the offset (the cursor may stand right after it); empty when there is none.
NamePlace NameAt(const std::string& text, size_t offset);
// Parameter names of a parameter list text, split at commas.
std::vector<std::string> SplitParams(const std::string& params);

}  // namespace zoq::lsp
