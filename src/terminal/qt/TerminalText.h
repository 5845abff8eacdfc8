// txtText: the terminal text box. White on black in a fixed-pitch font, wrapping, no scroll bars.
// The user never edits it directly: every key goes to the line editor, which changes the
// terminal text through the front end; the view only mirrors that text.
#pragma once

#include <QPlainTextEdit>

namespace zoq {

class LineEditor;

class TerminalText : public QPlainTextEdit {
  public:
    explicit TerminalText(QWidget* parent);
    void setLineEditor(LineEditor* editor) { editor_ = editor; }
    // Moves the caret to the end so that the newest text stays in view.
    void keepCaretAtEnd();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    LineEditor* editor_ = nullptr;
};

// "Terminal" 9 pt where it is installed and fixed-pitch, else another fixed-pitch face at 9 pt.
QFont terminalFont();
// White text on a black ground, as the terminal and the developer log pane show it.
void paintWhiteOnBlack(QWidget& widget);

}  // namespace zoq
