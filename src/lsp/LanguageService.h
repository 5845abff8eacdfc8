// What the language features give the editor (diagnostics, completion items, hover text,
// signatures, symbols), and the document they are computed from. Positions are the protocol's
// (0-based lines, UTF-16 columns). Diagnostics.h, Assist.h and Navigation.h compute them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lsp/ScriptOutline.h"
#include "lsp/TextDocument.h"

namespace zoq::lsp {

struct Diagnostic {
    Range range;
    bool error = true;  // false: a warning
    std::string message;
};

enum class ItemKind { Keyword, Builtin, SystemVariable, Function, Variable };

struct CompletionItem {
    std::string label;
    ItemKind kind = ItemKind::Keyword;
    std::string detail;
    std::string documentation;  // markdown
};

struct HoverText {
    std::string markdown;
    Range range;
};

struct SignatureForm {
    std::string label;  // name(a, b)
    std::vector<std::string> params;
};

// The forms of the called function (a built-in may have several), the one that fits the
// arguments written so far, and the argument the cursor is in.
struct Signature {
    std::vector<SignatureForm> forms;
    int32_t activeForm = 0;
    int32_t activeParameter = 0;
    std::string documentation;
};

struct Symbol {
    std::string name;
    std::string detail;
    Range range;
    Range selection;
};

// A document with its outline, which is rebuilt only after a change.
class AnalyzedDocument {
  public:
    explicit AnalyzedDocument(std::string text) : document_(std::move(text)) {}
    const TextDocument& document() const { return document_; }
    void setText(std::string text);
    void replace(const Range& range, const std::string& with);
    const Outline& outline() const;

  private:
    TextDocument document_;
    mutable std::optional<Outline> outline_;
};

}  // namespace zoq::lsp
