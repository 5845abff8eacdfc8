// The error dialog: the last thing a failing program shows. Showing it ends the program (status 1)
// once it is closed; it never returns to the interpreter. The Qt dialog lives in diagnostics/qt;
// the headless one writes the block to stderr.
#pragma once

#include <string>

namespace zoq {

struct ErrorDialogContent {
    std::string kind;       // lblType
    std::string message;    // txtError
    std::string function;   // txtProc, e.g. "main (PID: 1)"
    std::string character;  // txtChar: the position, or "Unknown"
    bool devMode = false;   // caption "Zoq Error - [DEVMODE]" and the "View Debug" button
    std::string debugText;  // developer mode: the dump followed by the copy of the developer log
    std::string location;   // `zoq run`: "at FILE:LINE:COL", written to stderr after the block
};

class ErrorDialog {
  public:
    virtual ~ErrorDialog() = default;
    // Shows the dialog modally; the program ends when it is closed.
    [[noreturn]] virtual void show(const ErrorDialogContent& content) = 0;
};

// The block on stderr: "Zoq Error", kind, message, "Function: ...", "Character: ...".
class HeadlessErrorDialog : public ErrorDialog {
  public:
    explicit HeadlessErrorDialog(struct Runtime& runtime) : runtime_(runtime) {}
    [[noreturn]] void show(const ErrorDialogContent& content) override;

  private:
    struct Runtime& runtime_;
};

}  // namespace zoq
