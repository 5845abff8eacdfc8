// Script code that runs from a platform event (a socket event, the close button's `~main`) must
// not let an exception out into the event loop. A platform fault that escapes is reported like any
// other run-time fault; anything else ends the program with a message.
#pragma once

#include <functional>

#include "Runtime.h"

namespace zoq {

void guardEvent(Runtime& rt, const std::function<void()>& handler);

}  // namespace zoq
