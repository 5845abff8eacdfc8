// The checker's findings as the editor's diagnostics: the same messages, at the same places.
#pragma once

#include <vector>

#include "lsp/LanguageService.h"

namespace zoq::lsp {

// What `zoq check` reports for the document's text (its line ends converted as zoq check
// converts a file's), each range covering the name at the reported place.
std::vector<Diagnostic> Diagnose(const TextDocument& document);

}  // namespace zoq::lsp
