// Help at the cursor: completion, hover text and signature help.
#pragma once

#include <optional>
#include <vector>

#include "lsp/LanguageService.h"

namespace zoq::lsp {

// Keywords, built-ins, system variables (only these after "zoq."), the script's functions and
// the variables visible at the place.
std::vector<CompletionItem> Complete(const AnalyzedDocument& document, const Position& at);
// The reference entry of a built-in, keyword or system variable; a function's declaration line.
std::optional<HoverText> Hover(const AnalyzedDocument& document, const Position& at);
// The call whose parentheses are open at the place, with the argument the cursor is in.
std::optional<Signature> SignatureAt(const AnalyzedDocument& document, const Position& at);

}  // namespace zoq::lsp
