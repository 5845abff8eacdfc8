// The two socket statements: `winsock a, b;` declares instances, `sock[a].command(...);` runs a
// command on one of them.
#pragma once

#include "interpreter/Statement.h"

namespace zoq {

Ending WinsockStatement(Runtime& rt, BodyRun& run);
Ending SockStatement(Runtime& rt, BodyRun& run);

}  // namespace zoq
