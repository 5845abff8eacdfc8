#include "host/EndRequest.h"

#include <csignal>

namespace zoq {

namespace {

volatile std::sig_atomic_t requestedStatus = -1;

}  // namespace

void RequestEnd(int status) noexcept {
    if (requestedStatus < 0) requestedStatus = status;
}

void EndIfRequested(Runtime& rt) {
    const int status = requestedStatus;
    if (status >= 0) endProgram(rt, status);
}

}  // namespace zoq
