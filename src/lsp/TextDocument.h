// An open document as the editor holds it: its bytes (UTF-8), where its lines start, and the
// conversion between byte offsets and the protocol's positions (0-based line, UTF-16 column).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zoq::lsp {

struct Position {
    int32_t line = 0;
    int32_t character = 0;  // UTF-16 code units from the start of the line
};

struct Range {
    Position start;
    Position end;
};

class TextDocument {
  public:
    explicit TextDocument(std::string text = std::string());
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Replaces the range with the new text (an incremental change).
    void replace(const Range& range, const std::string& with);

    // The byte offset of a position; a line or column past the end is clamped to it.
    size_t offsetAt(const Position& position) const;
    Position positionAt(size_t offset) const;
    Range rangeOf(size_t offset, size_t length) const {
        return {positionAt(offset), positionAt(offset + length)};
    }
    int32_t lineCount() const { return static_cast<int32_t>(lineStarts_.size()); }
    // The byte offset of the start of a line (0-based), clamped.
    size_t lineStart(int32_t line) const;
    // The byte offset after the last character of the line, before its line break.
    size_t lineEnd(int32_t line) const;

  private:
    // A place on a long line and its column, so that a position there is counted from the
    // nearest one before it rather than from the line's start.
    struct Checkpoint {
        size_t offset = 0;  // where a character starts
        int32_t character = 0;
    };

    void indexLines();
    void indexLongLine(size_t start, size_t end);

    std::string text_;
    std::vector<size_t> lineStarts_;
    std::vector<Checkpoint> checkpoints_;  // in the order of their offsets
};

}  // namespace zoq::lsp
