/*
 * Sends each network call through loaded(), which makes the real network at most once; without
 * one, callers get a null transport or an empty string.
 */
#include "startup/qt/NetworkOnDemand.h"

#include <cstdio>

#include "startup/qt/ModuleParts.h"
#include "startup/qt/QtOnDemand.h"

namespace zoq {

Network* NetworkOnDemand::loaded() {
    if (tried_) return network_.get();
    // Set before the attempt, so that a failure is neither tried nor reported again.
    tried_ = true;
    std::string error;
    const NetworkParts* parts = StartQt(rt_, error) ? networkParts(error) : nullptr;
    if (parts) {
        // The limits are read this late because the launch sets rt.settings only after
        // constructing this object.
        network_ = parts->makeNetwork(ReadSocketLimits(rt_.settings));
    } else {
        std::fprintf(stderr, "%s: no network: %s\n", ProgramName().c_str(), error.c_str());
    }
    return network_.get();
}

std::unique_ptr<Transport> NetworkOnDemand::createTransport(int16_t index, SocketEvents& events) {
    Network* network = loaded();
    return network ? network->createTransport(index, events) : nullptr;
}

std::string NetworkOnDemand::localHostName() {
    Network* network = loaded();
    return network ? network->localHostName() : std::string();
}

std::string NetworkOnDemand::firstAddress(const std::string& hostName) {
    Network* network = loaded();
    return network ? network->firstAddress(hostName) : std::string();
}

}  // namespace zoq
