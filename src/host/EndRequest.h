// A request from outside the program to end it (SIGTERM, SIGINT, SIGHUP): the signal handler
// only records it; the program ends through the normal end path at the next point that serves
// it: the event loop, or the next statement, so that a loop that never waits ends too. The
// record is the one process-wide value of the host, because a signal handler can reach nothing
// else safely.
#pragma once

#include "Runtime.h"

namespace zoq {

// Safe to call from a signal handler; the first request wins.
void RequestEnd(int status) noexcept;
// Ends the program with the requested status when a request is pending.
void EndIfRequested(Runtime& rt);

}  // namespace zoq
