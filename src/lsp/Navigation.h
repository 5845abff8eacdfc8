// Moving about a script: the declaration of a function or variable, the calls of a function,
// and the functions as the document's symbols.
#pragma once

#include <optional>
#include <vector>

#include "lsp/LanguageService.h"

namespace zoq::lsp {

// The declaration of the function called or declared at the place, or of the variable there
// (its `newvar` or parameter, in the function at the place, else among the globals).
std::optional<Range> Definition(const AnalyzedDocument& document, const Position& at);
// The calls of the script function named at the place, with its declaration when asked.
std::vector<Range> References(const AnalyzedDocument& document, const Position& at,
                              bool includeDeclaration);
std::vector<Symbol> Symbols(const AnalyzedDocument& document);

}  // namespace zoq::lsp
