// The seams every core test wires a runtime to: an error dialog that throws what it would have
// shown, an end of program that throws its status, and a front end that keeps the terminal text in
// memory. A test that meets an unexpected error therefore fails with that error instead of ending
// the test process.
#pragma once

#include <string>
#include <vector>

#include "Runtime.h"
#include "diagnostics/ErrorDialog.h"
#include "terminal/Frontend.h"

namespace zoq::test {

struct DialogShown {
    ErrorDialogContent content;
};

struct ProgramEnded {
    int status;
};

class ThrowingDialog : public ErrorDialog {
  public:
    [[noreturn]] void show(const ErrorDialogContent& content) override {
        throw DialogShown{content};
    }
};

// Records message boxes as "TITLE: TEXT"; has no events of its own.
class MemoryFrontend : public Frontend {
  public:
    void processEvents() override {}
    void waitForEvents(int) override {}
    void messageBox(const std::string& text, const std::string& title, BoxIcon) override {
        boxes.push_back(title + ": " + text);
    }
    std::vector<std::string> boxes;
};

// Points the runtime at the test seams, with no typing pause.
inline void wireRuntime(Runtime& rt, Frontend& frontend, ErrorDialog& dialog) {
    rt.frontend = &frontend;
    rt.errorDialog = &dialog;
    rt.exitHook = [](int status) { throw ProgramEnded{status}; };
    rt.typeDelay = 0;
}

}  // namespace zoq::test
