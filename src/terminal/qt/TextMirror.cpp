/*
 * Redraws the view only from a point before which nothing has changed its look. appended and
 * replaced store the new text, choose that point and leave the edit to redrawFrom, which replaces
 * the rest of the document and moves the settled mark. The three settled counters describe the
 * same prefix and must change together. Drawing and counting both go through viewText, so view
 * positions include the breaks it adds.
 */
#include "terminal/qt/TextMirror.h"

#include <QTextCursor>
#include <algorithm>
#include <string_view>

#include "terminal/qt/TerminalCodec.h"

namespace zoq {

namespace {

size_t commonPrefix(const std::string& a, const std::string& b) {
    const size_t limit = std::min(a.size(), b.size());
    return static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<long>(limit), b.begin()).first -
        a.begin());
}

// The view text of the bytes, continuing a line that already holds `run` view characters.
QString viewText(std::string_view bytes, int& run) {
    const QString decoded = decodeTerminalText(bytes);
    QString view;
    view.reserve(decoded.size() + decoded.size() / kViewChunk + 1);
    for (const QChar c : decoded) {
        if (c == u'\n') {
            // The break goes in only when another character follows: 1024 characters stay one
            // block, the 1025th starts the next, and 1024 followed by a line break gain no empty
            // block. A low surrogate at that point stays with its partner, making the block 1025
            // long.
            run = 0;
        } else if (run >= kViewChunk && !c.isLowSurrogate()) {
            view += QChar(u'\n');
            run = 0;
        }
        view += c;
        if (c != u'\n') ++run;
    }
    return view;
}

int viewLength(std::string_view bytes, int& run) {
    return static_cast<int>(viewText(bytes, run).size());
}

}  // namespace

void TextMirror::appended(const std::string& text) {
    if (text.size() < shown_.size()) {
        replaced(text);
        return;
    }
    shown_.append(text, shown_.size());
    redrawFrom(settledBytes_, settledChars_, settledRun_);
}

void TextMirror::replaced(const std::string& text) {
    const size_t common = commonPrefix(shown_, text);
    shown_ = text;
    if (common >= settledBytes_) {
        redrawFrom(settledBytes_, settledChars_, settledRun_);
        return;
    }
    const std::string_view kept = std::string_view(text).substr(0, common);
    // The common part can end inside a sequence or after a CR. When a, CR, LF becomes a, CR, b,
    // two bytes agree but only one is kept, since the CR must be drawn anew with what follows.
    const size_t keptBytes = settledLength(kept);
    int run = 0;
    const int keptChars = viewLength(kept.substr(0, keptBytes), run);
    redrawFrom(keptBytes, keptChars, run);
}

void TextMirror::redrawFrom(size_t keptBytes, int keptChars, int keptRun) {
    const std::string_view tail = std::string_view(shown_).substr(keptBytes);
    QTextCursor cursor(view_.document());
    cursor.setPosition(std::min(keptChars, view_.document()->characterCount() - 1));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // A copy is advanced here, because the unsettled tail must not count towards settledRun_.
    int run = keptRun;
    cursor.insertText(viewText(tail, run));
    const size_t tailSettled = settledLength(tail);
    settledBytes_ = keptBytes + tailSettled;
    settledRun_ = keptRun;
    settledChars_ = keptChars + viewLength(tail.substr(0, tailSettled), settledRun_);
}

// The caret usually goes to the end: counting from the settled prefix keeps that cheap.
int TextMirror::viewPosition(int32_t byteOffset) const {
    // An offset below zero counts as 0, one past the end as the full size.
    const size_t bytes = std::min(static_cast<size_t>(std::max(byteOffset, 0)), shown_.size());
    const std::string_view shown(shown_);
    if (bytes >= settledBytes_) {
        int run = settledRun_;
        return settledChars_ + viewLength(shown.substr(settledBytes_, bytes - settledBytes_), run);
    }
    int run = 0;
    return viewLength(shown.substr(0, bytes), run);
}

}  // namespace zoq
