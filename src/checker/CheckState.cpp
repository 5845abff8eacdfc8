/*
 * Gathers findings under a report budget that the walker sets: a negative budget keeps every
 * collected report, zero drops them, and a positive one counts down.
 */
#include "checker/CheckState.h"

#include "variables/Text.h"

namespace zoq::check {

void CheckState::collect(const std::string& /*kind*/, const std::string& message,
                         int32_t position) {
    if (reportsLeft == 0) return;
    if (reportsLeft > 0) --reportsLeft;
    findings.push_back({position, true, OneLine(message)});
}

// Lookups are exact, so the name must already be in lower case; find adds no entry for a function
// without names.
bool CheckState::declares(int32_t function, const std::string& name) const {
    if (globals.count(name)) return true;
    for (const auto* table : {&locals, &parameters}) {
        const auto names = table->find(function);
        if (names != table->end() && names->second.count(name)) return true;
    }
    return false;
}

void CheckState::error(int32_t position, const std::string& message) {
    findings.push_back({position, true, message});
    // The walker's own error uses up the statement's budget, so later collected reports are
    // dropped; a budget of -1 stays unlimited.
    if (reportsLeft > 0) reportsLeft = 0;
}

void CheckState::warning(int32_t position, const std::string& message) {
    findings.push_back({position, false, message});
}

std::string OneLine(const std::string& message) {
    std::string line, piece;
    auto flush = [&] {
        const std::string trimmed = trimBlanks(piece);
        // Blank pieces add nothing: "a\r\n\r\n b" becomes "a b".
        if (!trimmed.empty()) line += (line.empty() ? "" : " ") + trimmed;
        piece.clear();
    };
    for (char c : message) {
        if (c == '\r' || c == '\n') {
            flush();
        } else {
            piece += c;
        }
    }
    // The text after the last line break is still in piece.
    flush();
    return line;
}

}  // namespace zoq::check
