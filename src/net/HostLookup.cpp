/*
 * Answers the two host lookups through the runtime's Network and replaces a missing network or an
 * empty answer with "Unknown".
 */
#include "net/HostLookup.h"

#include "Runtime.h"
#include "variables/Text.h"

namespace zoq {

namespace {

const char* const kUnknown = "Unknown";

}  // namespace

std::string GetHostName(Runtime& rt) {
    Network* network = rt.sockets.network();
    const std::string name = network ? network->localHostName() : std::string();
    return name.empty() ? std::string(kUnknown) : name;
}

std::string GetIP(Runtime& rt, const std::string& hostName) {
    Network* network = rt.sockets.network();
    if (!network) return kUnknown;
    const std::string name = hostName.empty() ? network->localHostName() : trimBlanks(hostName);
    // Reached with an empty name when the local host name cannot be read or the given name is
    // nothing but blanks.
    if (name.empty()) return kUnknown;
    const std::string address = network->firstAddress(name);
    return address.empty() ? std::string(kUnknown) : address;
}

}  // namespace zoq
