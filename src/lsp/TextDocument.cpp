#include "lsp/TextDocument.h"

#include <algorithm>
#include <iterator>

namespace zoq::lsp {

namespace {

// A long line has a checkpoint about every so many bytes.
constexpr size_t kCheckpointBytes = 4096;

// The length of the UTF-8 sequence that starts with this byte; a stray byte counts as one.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

TextDocument::TextDocument(std::string text) : text_(std::move(text)) {
    indexLines();
}

void TextDocument::setText(std::string text) {
    text_ = std::move(text);
    indexLines();
}

void TextDocument::replace(const Range& range, const std::string& with) {
    // Both offsets are taken from the old text before it changes; a reversed range is swapped.
    size_t from = offsetAt(range.start);
    size_t to = offsetAt(range.end);
    if (to < from) std::swap(from, to);
    text_.replace(from, to - from, with);
    indexLines();
}

void TextDocument::indexLines() {
    lineStarts_.assign(1, 0);
    checkpoints_.clear();
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n') lineStarts_.push_back(i + 1);
    }
    for (size_t line = 0; line < lineStarts_.size(); ++line) {
        const size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : text_.size();
        if (end - lineStarts_[line] > kCheckpointBytes) indexLongLine(lineStarts_[line], end);
    }
}

// Walks the line as positionAt does and notes a checkpoint every kCheckpointBytes or so.
void TextDocument::indexLongLine(size_t start, size_t end) {
    int32_t character = 0;
    size_t next = start + kCheckpointBytes;
    for (size_t i = start; i < end;) {
        if (i >= next) {
            checkpoints_.push_back({i, character});
            next = i + kCheckpointBytes;
        }
        const size_t length = sequenceLength(static_cast<unsigned char>(text_[i]));
        character += length == 4 ? 2 : 1;
        i += length;
    }
}

size_t TextDocument::lineStart(int32_t line) const {
    if (line < 0) return 0;
    if (static_cast<size_t>(line) >= lineStarts_.size()) return text_.size();
    return lineStarts_[static_cast<size_t>(line)];
}

size_t TextDocument::lineEnd(int32_t line) const {
    if (line < 0) return 0;
    if (static_cast<size_t>(line) + 1 >= lineStarts_.size()) return text_.size();
    size_t end = lineStarts_[static_cast<size_t>(line) + 1] - 1;
    // For `ab\r\nc` the end moves from 3 to 2, leaving the carriage return out.
    if (end > lineStart(line) && text_[end - 1] == '\r') --end;
    return end;
}

size_t TextDocument::offsetAt(const Position& position) const {
    if (position.line < 0) return 0;
    if (static_cast<size_t>(position.line) >= lineStarts_.size()) return text_.size();
    size_t offset = lineStart(position.line);
    const size_t end = lineEnd(position.line);
    int32_t units = 0;
    while (offset < end && units < position.character) {
        const size_t length = sequenceLength(static_cast<unsigned char>(text_[offset]));
        // A four-byte sequence takes two UTF-16 units, so a column between its two halves lands
        // behind it.
        units += length == 4 ? 2 : 1;
        offset = std::min(offset + length, end);
    }
    return offset;
}

Position TextDocument::positionAt(size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const size_t line = static_cast<size_t>(after - lineStarts_.begin()) - 1;
    Position position;
    position.line = static_cast<int32_t>(line);
    size_t i = lineStarts_[line];
    const auto checkpoint =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                         [](size_t at, const Checkpoint& point) { return at < point.offset; });
    if (checkpoint != checkpoints_.begin() && std::prev(checkpoint)->offset > i) {
        i = std::prev(checkpoint)->offset;
        position.character = std::prev(checkpoint)->character;
    }
    while (i < offset) {
        const size_t length = sequenceLength(static_cast<unsigned char>(text_[i]));
        position.character += length == 4 ? 2 : 1;
        i += length;
    }
    return position;
}

}  // namespace zoq::lsp
