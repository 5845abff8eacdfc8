// A request from outside the program to end it (SIGTERM, SIGINT, SIGHUP): the signal handler
// only records it; the program ends through the normal end path at the next point that serves
// it: the event loop, or the next statement, so that a loop that never waits ends too. The
// record is the one process-wide value of the host, because a signal handler can reach nothing
// else safely.
#pragma once

#include <csignal>

#include "Runtime.h"

namespace zoq {

// The status requested, -1 while none is: read before every statement.
extern volatile std::sig_atomic_t requestedEndStatus;

// Safe to call from a signal handler; the first request wins.
void RequestEnd(int status) noexcept;
[[noreturn]] void EndAsRequested(Runtime& rt, int status);
// Ends the program with the requested status when a request is pending.
inline void EndIfRequested(Runtime& rt) {
    const int status = requestedEndStatus;
    if (status >= 0) EndAsRequested(rt, status);
}

}  // namespace zoq
