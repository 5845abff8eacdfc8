// The delivery of socket events to the script: each event calls the function named after its
// instance and the event (`server_request`, `c1_incoming`, ...), after checking that the function
// declares the parameters the event passes, in their order. An instance without a function of
// its own for the event is served by the generic one, `sock_request(name, requestid)`, ..., which
// takes the instance's name first: one set of functions can serve any number of instances.
#pragma once

#include <memory>
#include <vector>

#include "net/Transport.h"

namespace zoq {

struct Runtime;

// The generic handlers are `sock` followed by the event's suffix, their first parameter `name`.
inline constexpr const char* kGenericHandlerPrefix = "sock";
inline constexpr const char* kGenericNameParameter = "name";

// The five events: the handler's suffix, the parameters it declares (lower case, in order) and
// what the event tells.
struct SocketEvent {
    const char* suffix;
    std::vector<const char*> params;
    const char* what;
};
const std::vector<SocketEvent>& SocketEventTable();

std::unique_ptr<SocketEvents> makeEventDispatch(Runtime& rt);

}  // namespace zoq
