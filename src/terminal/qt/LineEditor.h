// The line editor of the terminal: what a key does to the input line while an input statement
// waits (txtText unlocked), and the few keys that still work while it is locked. It fills the
// runtime's InputBuffer and InputLength and locks the terminal again to end the input.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "Runtime.h"
#include "terminal/Frontend.h"

class QKeyEvent;
class QPlainTextEdit;

namespace zoq {

// A key as the line editor sees it: one of the control codes below, or a typed character.
struct KeyStroke {
    enum Code { Character = 0, SelectAll = 1, Copy = 3, Backspace = 8, Enter = 13, Paste = 22 };
    int code = Character;
    std::string text;  // the character's bytes (UTF-8) for Character
};

// The keys of an event that reach the line editor; keys without a character give none.
std::vector<KeyStroke> keyStrokesOf(const QKeyEvent& event);

// The longest input line; what would pass it is not taken.
inline constexpr size_t kMaxInputLength = 32767;

class LineEditor {
  public:
    LineEditor(Runtime& rt, Frontend& terminal, QPlainTextEdit& view);

    // Any key went down in the terminal: a waiting pak; goes on.
    void keyDown();
    void keyPress(const KeyStroke& key);
    // An input statement opened a new line: echoes of the previous line are no longer erasable.
    void inputOpened();

  private:
    void lockedKey(const KeyStroke& key);
    void openKey(const KeyStroke& key);
    void backspace();
    // Adds characters to InputBuffer (as far as they fit) and returns those taken.
    std::vector<std::string> take(const std::string& text);
    // Ends a key that added characters: InputLength, the single-key end or the echo.
    void finishKey(const std::vector<std::string>& taken);
    void echo(const std::vector<std::string>& characters);
    void eraseLastEcho();
    void copySelection();
    std::string clipboardText() const;

    Runtime& rt_;
    Frontend& terminal_;
    QPlainTextEdit& view_;
    std::vector<size_t> echoes_;  // bytes shown for each character typed into this line
    size_t echoEnd_ = 0;          // length of the terminal text right after the last echo
};

}  // namespace zoq
