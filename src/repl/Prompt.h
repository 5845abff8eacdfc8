// The prompt's loop: reads lines into entries and runs each complete entry in the session, until
// the input ends (Ctrl-D, the end of a pipe) or an entry ends the program (`end;`). Ctrl-C stops
// the running entry, or drops the entry being typed, and the prompt comes back.
#pragma once

#include <cstdio>

#include "Runtime.h"
#include "repl/LineSource.h"

namespace zoq {

// Catches SIGINT for the whole session: while an entry runs, every body stops at its next
// statement.
void WatchInterrupts(Runtime& rt);
// Read end of the pipe the handler writes to on Ctrl-C during an entry, so that an event loop
// waiting in a statement (a pause, an input) wakes up; -1 when there is none. Drain it when it
// is readable.
int InterruptWakeDescriptor();
void DrainInterruptWakes();
// Whether Ctrl-C was pressed and the prompt has not seen it yet (the line editor's reads stop).
bool InterruptPending();
// True when an entry met an error.
bool RunPrompt(Runtime& rt, LineSource& source, FILE* out, FILE* errors);

}  // namespace zoq
