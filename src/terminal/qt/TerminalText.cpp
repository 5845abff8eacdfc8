/*
 * Builds a read-only text view that hands its keys to a line editor instead of editing its own
 * document. A key event first calls keyDown, then passes its strokes on one by one; only a caret
 * key without strokes falls through to the base class. Until setLineEditor supplies an editor, a
 * key press is accepted and does nothing.
 */
#include "terminal/qt/TerminalText.h"

#include <QKeyEvent>

#include "terminal/qt/FontChoice.h"
#include "terminal/qt/LineEditor.h"

namespace zoq {

namespace {

bool movesCaret(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

}  // namespace

QFont terminalFont() {
    return fixedPitchFont({QStringLiteral("Terminal")}, 9);
}

void paintWhiteOnBlack(QWidget& widget) {
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    widget.setPalette(colours);
}

TerminalText::TerminalText(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("txtText"));
    setReadOnly(true);
    // This comes after setReadOnly, which sets the interaction flags itself. Keyboard selection
    // must be on for the caret keys passed to the base class to move the caret.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(terminalFont());
    paintWhiteOnBlack(*this);
    viewport()->setCursor(Qt::ArrowCursor);
}

void TerminalText::keepCaretAtEnd() {
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

void TerminalText::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (!editor_) return;
    editor_->keyDown();
    const std::vector<KeyStroke> strokes = keyStrokesOf(*event);
    for (const KeyStroke& stroke : strokes)
        editor_->keyPress(stroke);
    // A caret key that produced a stroke has already gone to the editor and must not also move the
    // caret here.
    if (strokes.empty() && movesCaret(event->key())) QPlainTextEdit::keyPressEvent(event);
}

// Tab is a character of the input line, not a move to another control.
bool TerminalText::focusNextPrevChild(bool /*next*/) {
    return false;
}

}  // namespace zoq
