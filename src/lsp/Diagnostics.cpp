/*
 * Runs the checker over the normalized script and carries each finding back to a range in the
 * editor's own text.
 */
#include "lsp/Diagnostics.h"

#include "checker/Checker.h"
#include "startup/ScriptFile.h"

namespace zoq::lsp {

std::vector<Diagnostic> Diagnose(const TextDocument& document) {
    const std::string script = NormalizeScript(document.text());
    std::vector<Diagnostic> diagnostics;
    for (const Finding& finding : CheckScript(script)) {
        size_t offset = 0;
        if (finding.position > 0) {
            // Offsets in the two texts can differ where line ends were converted, so the place
            // travels as line and column, both counted from 1 here.
            const LineColumn place = LineColumnAt(script, finding.position);
            offset = document.lineStart(place.line - 1) + static_cast<size_t>(place.column - 1);
        }
        size_t length = 0;
        const std::string& text = document.text();
        while (offset + length < text.size() && IsNameByte(text[offset + length]))
            ++length;
        // Without a name there, one character is marked, unless the line ends.
        if (length == 0 && offset < document.lineEnd(document.positionAt(offset).line)) length = 1;
        diagnostics.push_back({document.rangeOf(offset, length), finding.error, finding.message});
    }
    return diagnostics;
}

}  // namespace zoq::lsp
