#include "startup/qt/NetworkOnDemand.h"

#include <QCoreApplication>
#include <cstdio>

#include "startup/qt/ModuleParts.h"

namespace zoq {

Network* NetworkOnDemand::loaded() {
    if (tried_) return network_.get();
    tried_ = true;
    std::string error;
    if (const NetworkParts* parts = networkParts(error)) {
        network_ = parts->makeNetwork();
    } else {
        std::fprintf(stderr, "%s: no network: %s\n",
                     qPrintable(QCoreApplication::applicationName()), error.c_str());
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
