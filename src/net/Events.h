// The delivery of socket events to the script: each event calls the function named after its
// instance and the event (`server_request`, `c1_incoming`, ...), after checking that the function
// declares the parameters the event passes, in their order.
#pragma once

#include <memory>

#include "net/Transport.h"

namespace zoq {

struct Runtime;

std::unique_ptr<SocketEvents> makeEventDispatch(Runtime& rt);

}  // namespace zoq
