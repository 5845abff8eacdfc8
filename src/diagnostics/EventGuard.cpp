/*
 * Runs a handler and turns a standard exception that escapes it into an error report or the end of
 * the program.
 */
#include "diagnostics/EventGuard.h"

#include <errno.h>

#include <cstdio>
#include <exception>

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"

namespace zoq {

void guardEvent(Runtime& rt, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Fault& fault) {
        // skipHandler is true, so the script's own `error` function is not called.
        ReportError(rt, kind::RunTime, fault.what(), rt.ScanPosition, true, false);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, failure.what());
        endProgram(rt, 1);
    }
}

}  // namespace zoq
