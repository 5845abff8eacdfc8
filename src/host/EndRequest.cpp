/*
 * Keeps the first requested end status and ends the program through endProgram.
 */
#include "host/EndRequest.h"

#include <csignal>

namespace zoq {

volatile std::sig_atomic_t requestedEndStatus = -1;

void RequestEnd(int status) noexcept {
    if (requestedEndStatus < 0) requestedEndStatus = status;
}

void EndAsRequested(Runtime& rt, int status) {
    endProgram(rt, status);
}

}  // namespace zoq
