// A runtime wired to in-memory seams: the terminal text kept in memory, an error dialog that
// throws what it would have shown, and an end of program that throws its status. A test that
// meets an unexpected error therefore fails with that error instead of leaving the process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime.h"
#include "diagnostics/ErrorDialog.h"
#include "host/Settings.h"
#include "terminal/Frontend.h"
#include "variables/Variables.h"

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

class MemoryFrontend : public Frontend {
  public:
    void processEvents() override {}
    void waitForEvents(int) override {}
    void messageBox(const std::string& text, const std::string& title, BoxIcon) override {
        boxes.push_back(title + ": " + text);
    }
    std::vector<std::string> boxes;
};

struct CoreFixture {
    CoreFixture() {
        rt.frontend = &frontend;
        rt.errorDialog = &dialog;
        rt.settings = &settings;
        rt.exitHook = [](int status) { throw ProgramEnded{status}; };
        rt.typeDelay = 0;
        rt.PidCounter = 1;
        rt.CurrentPid = 1;
        rt.Running = true;
    }
    // The dialog an action shows; fails the test when it shows none.
    template <typename Action>
    ErrorDialogContent dialogOf(Action action) {
        try {
            action();
        } catch (const DialogShown& shown) {
            return shown.content;
        }
        ADD_FAILURE() << "no error was reported";
        return ErrorDialogContent();
    }
    Runtime rt;
    MemoryFrontend frontend;
    ThrowingDialog dialog;
    MemorySettings settings;
};

}  // namespace zoq::test
