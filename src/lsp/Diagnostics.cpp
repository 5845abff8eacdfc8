#include "lsp/Diagnostics.h"

#include "checker/Checker.h"
#include "startup/ScriptFile.h"

namespace zoq::lsp {

namespace {

// Places in the checked script back in the document. The check sees the text with a CR put
// before every LF that has none; the findings come in the order of their places, so one walk
// along the document finds them all.
class DocumentPlaces {
  public:
    explicit DocumentPlaces(const std::string& text) : text_(text) {}

    // The document's offset of a 0-based offset into the checked script. The CR put before an
    // LF stands where that LF stands; past the end, offsets go on from it.
    size_t offsetOf(size_t checked) {
        if (checked < reached_) {
            offset_ = 0;
            added_ = 0;
        }
        reached_ = checked;
        while (offset_ < text_.size()) {
            const size_t cr =
                text_[offset_] == '\n' && (offset_ == 0 || text_[offset_ - 1] != '\r');
            if (offset_ + added_ + cr >= checked) return offset_;
            added_ += cr;
            ++offset_;
        }
        return checked - added_;
    }

  private:
    const std::string& text_;
    size_t offset_ = 0;  // in the document
    size_t added_ = 0;   // CRs put before offset_
    size_t reached_ = 0;
};

}  // namespace

std::vector<Diagnostic> Diagnose(const TextDocument& document) {
    const std::string& text = document.text();
    DocumentPlaces places(text);
    std::vector<Diagnostic> diagnostics;
    for (const Finding& finding : CheckScript(NormalizeScript(text))) {
        const size_t offset =
            finding.position > 0 ? places.offsetOf(static_cast<size_t>(finding.position) - 1) : 0;
        size_t length = 0;
        while (offset + length < text.size() && IsNameByte(text[offset + length]))
            ++length;
        if (length == 0 && offset < document.lineEnd(document.positionAt(offset).line)) length = 1;
        diagnostics.push_back({document.rangeOf(offset, length), finding.error, finding.message});
    }
    return diagnostics;
}

}  // namespace zoq::lsp
