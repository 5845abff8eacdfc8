// The signals that end a program from outside. SIGTERM, SIGINT and SIGHUP are served in the event
// loop (a self-pipe the loop watches) or before the next statement, and end the program
// through the normal end path with status 128 + the signal's number, every open file flushed and
// closed. A second such signal before that ends the process at once, and so does the alarm when
// the program has not ended within five seconds. A signal ignored when the program starts (nohup)
// stays ignored. SIGPIPE is ignored: a write into a pipe whose reader has gone fails instead, and
// the front end then ends the program the same way.
#pragma once

#include <csignal>

#include "Runtime.h"

namespace zoq {

inline constexpr int kOutputClosedStatus = 128 + SIGPIPE;

// Once per process, on the run's event loop.
void installEndSignals(Runtime& rt);

}  // namespace zoq
