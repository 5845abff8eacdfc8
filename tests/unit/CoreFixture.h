// A runtime wired to the test seams, as start-up leaves it for plain code: pid 1 running.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime.h"
#include "TestSeams.h"
#include "host/Settings.h"
#include "variables/Variables.h"

namespace zoq::test {

struct CoreFixture {
    CoreFixture() {
        wireRuntime(rt, frontend, dialog);
        rt.settings = &settings;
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
