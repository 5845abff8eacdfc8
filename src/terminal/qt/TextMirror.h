// Keeps a text view showing the terminal's bytes. Appending one character redraws only the
// unsettled tail (a pending UTF-8 sequence or CR), so typing out a long text stays linear.
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zoq {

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
    // Shows shown_ again from keptBytes on; what comes before is on screen already.
    void redrawFrom(size_t keptBytes, int keptChars);

    QPlainTextEdit& view_;
    std::string shown_;
    size_t settledBytes_ = 0;  // bytes of shown_ whose look is final
    int settledChars_ = 0;     // view characters they take
};

}  // namespace zoq
