/*
 * Translates Qt key events into keystrokes and applies them to the runtime's InputBuffer and the
 * terminal's text. keyPress branches on the terminal's lock; in the unlocked branch take fills the
 * buffer, then finishKey updates InputLength and either locks the terminal or echoes. Buffer and
 * text are edited separately, because the text may show asterisks or have gained output. The
 * recorded echo sizes, together with the text length after the last echo, tell backspace how much
 * it may remove from the screen.
 */
#include "terminal/qt/LineEditor.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "terminal/qt/TerminalCodec.h"

namespace zoq {

namespace {

// Ctrl without Alt: AltGr, which some layouts report as Ctrl+Alt, still types characters.
bool controlChord(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    return (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
}

// Ctrl+A, Ctrl+C and Ctrl+V; every other Ctrl key types nothing.
std::vector<KeyStroke> controlStroke(int key) {
    switch (key) {
        case Qt::Key_A:
            return {{KeyStroke::SelectAll, {}}};
        case Qt::Key_C:
            return {{KeyStroke::Copy, {}}};
        case Qt::Key_V:
            return {{KeyStroke::Paste, {}}};
        default:
            return {};
    }
}

bool typeable(QChar c) {
    // Tab is a control character that isPrint rejects, so it is let through by name.
    return c == u'\t' || (c.isPrint() && c != QChar(0x7F));
}

// The characters a key typed (an input method may deliver several at once).
std::vector<KeyStroke> typedCharacters(const QString& text) {
    std::vector<KeyStroke> strokes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane, such as U+1F600, takes two UTF-16 units and must
        // stay one stroke, or each half would be encoded alone. The extra unit is skipped below by
        // i += length - 1. A high surrogate at the very end has length 1 and is dropped as
        // unprintable.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        if (length == 1 && !typeable(character.at(0))) continue;
        strokes.push_back({KeyStroke::Character, encodeTypedText(character)});
    }
    return strokes;
}

}  // namespace

std::vector<KeyStroke> keyStrokesOf(const QKeyEvent& event) {
    // Backspace and Enter are recognised by key code before anything else: their event text is a
    // control character, which typedCharacters would drop. Being ahead of the Ctrl test, they also
    // work with Ctrl held.
    if (event.key() == Qt::Key_Backspace) return {{KeyStroke::Backspace, {}}};
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return {{KeyStroke::Enter, {}}};
    }
    if (controlChord(event)) return controlStroke(event.key());
    return typedCharacters(event.text());
}

LineEditor::LineEditor(Runtime& rt, Frontend& terminal, QPlainTextEdit& view)
    : rt_(rt), terminal_(terminal), view_(view) {}

void LineEditor::keyDown() {
    rt_.WaitingForKey = false;
}

void LineEditor::inputOpened() {
    echoes_.clear();
}

void LineEditor::keyPress(const KeyStroke& key) {
    if (terminal_.isLocked()) {
        lockedKey(key);
    } else {
        openKey(key);
    }
}

void LineEditor::lockedKey(const KeyStroke& key) {
    switch (key.code) {
        case KeyStroke::Paste:
            take(clipboardText());
            break;
        case KeyStroke::Copy:
            copySelection();
            QCoreApplication::processEvents();
            copySelection();
            break;
        case KeyStroke::SelectAll:
            view_.selectAll();
            break;
        default:
            break;
    }
}

void LineEditor::openKey(const KeyStroke& key) {
    // Moving the cursor to the end clears the selection, so the keys that use or make one are
    // exempt.
    if (key.code != KeyStroke::Copy && key.code != KeyStroke::SelectAll) {
        view_.moveCursor(QTextCursor::End);
    }
    switch (key.code) {
        case KeyStroke::SelectAll:
            view_.selectAll();
            return;
        case KeyStroke::Backspace:
            backspace();
            return;
        case KeyStroke::Enter:
            // Enter on an empty line does nothing and the input stays open.
            if (rt_.InputLength != 0) terminal_.setLocked(true);
            return;
        case KeyStroke::Copy:
            copySelection();
            // Nothing was added, but under SingleKeyMode this still locks the terminal, so a copy
            // counts as the awaited key.
            finishKey({});
            return;
        case KeyStroke::Paste:
            finishKey(take(clipboardText()));
            return;
        default:
            finishKey(take(key.text));
            return;
    }
}

void LineEditor::backspace() {
    if (rt_.InputLength <= 0) return;
    // Lengths are in bytes, and a whole UTF-8 character goes at once: "aé" is 3 bytes, the last
    // character is 2, so 1 is left. The buffer is shortened whether or not the echo can still be
    // erased.
    rt_.InputBuffer.resize(rt_.InputBuffer.size() - lastCharacterLength(rt_.InputBuffer));
    rt_.InputLength = static_cast<int16_t>(rt_.InputBuffer.size());
    eraseLastEcho();
}

std::vector<std::string> LineEditor::take(const std::string& text) {
    std::vector<std::string> taken;
    for (std::string_view character : splitCharacters(text)) {
        // Characters are taken whole or not at all: with 32766 bytes held, a two-byte character
        // would make 32768 and is refused. The loop stops there, so a shorter character further on
        // cannot slip in and leave a gap. The limit also keeps the size within int16_t for
        // InputLength.
        if (rt_.InputBuffer.size() + character.size() > kMaxInputLength) break;
        rt_.InputBuffer += character;
        taken.emplace_back(character);
    }
    return taken;
}

void LineEditor::finishKey(const std::vector<std::string>& taken) {
    rt_.InputLength = static_cast<int16_t>(rt_.InputBuffer.size());
    // A single key ends the input at once and is never echoed.
    if (rt_.SingleKeyMode) {
        terminal_.setLocked(true);
        return;
    }
    if (!taken.empty()) echo(taken);
}

// One append for all the characters of a key (a paste may bring thousands).
void LineEditor::echo(const std::vector<std::string>& characters) {
    // A different length means the text changed after the last echo, so the older echoes no longer
    // sit directly before the new one.
    if (terminal_.text().size() != echoEnd_) echoes_.clear();
    std::string shown;
    for (const std::string& character : characters) {
        const std::string& mark = rt_.PasswordMode ? std::string("*") : character;
        shown += mark;
        // The size shown, not the size typed: under PasswordMode a two-byte character counts 1, so
        // erasing it removes a single asterisk.
        echoes_.push_back(mark.size());
    }
    terminal_.append(shown);
    echoEnd_ = terminal_.text().size();
}

// Only an echo still at the end of the text is erased: output written since stays.
void LineEditor::eraseLastEcho() {
    if (echoes_.empty() || terminal_.text().size() != echoEnd_) {
        echoes_.clear();
        return;
    }
    const std::string& text = terminal_.text();
    // With 10 bytes of text and a last echo of 2, the first 8 are kept and echoEnd_ becomes 8,
    // which lets the next backspace pass the length check too.
    echoEnd_ = text.size() - echoes_.back();
    echoes_.pop_back();
    terminal_.setText(text.substr(0, echoEnd_));
}

// Nothing selected leaves the clipboard as it is.
void LineEditor::copySelection() {
    QString selected = view_.textCursor().selectedText();
    if (selected.isEmpty()) return;
    // Qt's selectedText separates lines with U+2029 instead of a line feed.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    QGuiApplication::clipboard()->setText(selected);
}

std::string LineEditor::clipboardText() const {
    return encodeTypedText(QGuiApplication::clipboard()->text());
}

}  // namespace zoq
