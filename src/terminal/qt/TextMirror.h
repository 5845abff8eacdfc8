// Keeps a text view showing the terminal's bytes. Appending one character redraws only the
// unsettled tail (a pending UTF-8 sequence or CR), so typing out a long text stays linear; a
// very long line is shown in blocks of a bounded length.
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zoq {

// Qt lays out one paragraph in a time that grows much faster than its length: a line of two
// megabytes without a break would take minutes to show. The view therefore starts a new block
// after every kViewChunk characters of a line (never inside a surrogate pair); a line that long
// shows broken at those points, which is all that differs from the terminal's text.
inline constexpr int kViewChunk = 1024;

class TextMirror {
  public:
    explicit TextMirror(QPlainTextEdit& view) : view_(view) {}

    // The text grew at its end (what was shown is still its start).
    void appended(const std::string& text);
    // The text changed in any other way (shrunk, replaced).
    void replaced(const std::string& text);
    // The view position of a byte offset of the text shown.
    int viewPosition(int32_t byteOffset) const;

  private:
    // Shows shown_ again from keptBytes on; what comes before is on screen already, its last
    // line holding keptRun view characters.
    void redrawFrom(size_t keptBytes, int keptChars, int keptRun);

    QPlainTextEdit& view_;
    std::string shown_;
    size_t settledBytes_ = 0;  // bytes of shown_ whose look is final
    int settledChars_ = 0;     // view characters they take
    int settledRun_ = 0;       // view characters of their last line
};

}  // namespace zoq
