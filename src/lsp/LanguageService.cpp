/*
 * Every change of the text drops the outline, and the next call of outline() builds it again.
 */
#include "lsp/LanguageService.h"

namespace zoq::lsp {

void AnalyzedDocument::setText(std::string text) {
    document_.setText(std::move(text));
    outline_.reset();
}

void AnalyzedDocument::replace(const Range& range, const std::string& with) {
    document_.replace(range, with);
    outline_.reset();
}

// The reference holds only until the next setText or replace.
const Outline& AnalyzedDocument::outline() const {
    if (!outline_) outline_ = BuildOutline(document_.text());
    return *outline_;
}

}  // namespace zoq::lsp
