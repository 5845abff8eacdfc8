// The entry point of the network module: its table of factories, under a C name the loader finds.
#include "net/qt/QtNetwork.h"
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/Entries.h"

namespace zoq {

namespace {

std::unique_ptr<Network> makeNetwork(const SocketLimits& limits) {
    return std::make_unique<QtNetwork>(limits);
}

constexpr NetworkParts kNetworkParts{makeNetwork};

}  // namespace

}  // namespace zoq

extern "C" const zoq::NetworkParts* zoq_network_parts() {
    return &zoq::kNetworkParts;
}
