// Waiting without sleeping: every wait of the interpreter serves events until it is over, blocking
// in the front end's event loop in between instead of spinning.
#pragma once

#include <functional>

#include "Runtime.h"

namespace zoq {

// Pause with the time in seconds; zero, a negative time or NaN returns at once.
void PauseSeconds(Runtime& rt, double seconds);
// Processes pending events, then, until done() holds, blocks for the next event and serves it.
void WaitUntil(Runtime& rt, const std::function<bool()>& done);

}  // namespace zoq
