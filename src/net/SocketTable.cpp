/*
 * Keeps the socket instances in step: position i of the names and of the transports is one
 * instance, and the map leads from its name back to i. Callers resolve a name to an index once and
 * use that for the other lookups. Without a network the slot holds null, which reads as closed but
 * raises a Fault when the transport itself is asked for.
 */
#include "net/SocketTable.h"

#include "Fault.h"
#include "Runtime.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "net/Events.h"
#include "net/SocketCodes.h"
#include "variables/Value.h"

namespace zoq {

SocketTable::SocketTable(Runtime& rt) : rt_(rt), events_(makeEventDispatch(rt)) {}

SocketTable::~SocketTable() = default;

// Each slot is overwritten, so a transport from an earlier network is destroyed here; a null
// network empties them all.
void SocketTable::setNetwork(Network* network) {
    network_ = network;
    for (size_t i = 0; i < names_.size(); ++i) {
        transports_[i] =
            network_ ? network_->createTransport(static_cast<int16_t>(i), *events_) : nullptr;
    }
}

void SocketTable::AddSock(const std::string& sockName) {
    if (SockExist(sockName)) {
        ReportError(rt_, kind::Syntax, "The winsock instance '" + sockName + "' already exists.",
                    rt_.ScanPosition);
        return;
    }
    // Taken before the push_back, because highestIndex follows the size of names_: with two names
    // it is 1 and the new index 2.
    const int16_t index = narrow16(int64_t{highestIndex()} + 1);
    names_.push_back(sockName);
    indexes_.emplace(sockName, index);
    transports_.push_back(network_ ? network_->createTransport(index, *events_) : nullptr);
}

bool SocketTable::SockExist(const std::string& sockName) const {
    return indexes_.count(sockName) != 0;
}

int16_t SocketTable::GetSockIndex(const std::string& sockName) {
    const auto found = indexes_.find(sockName);
    if (found != indexes_.end()) return found->second;
    ReportError(rt_, kind::Syntax, "The winsock instance '" + sockName + "' does not exist.",
                rt_.ScanPosition);
    // 0 is also the first instance's index, so the result alone does not reveal an unknown name.
    return 0;
}

const std::string& SocketTable::name(int16_t index) const {
    return names_.at(static_cast<size_t>(index));
}

Transport& SocketTable::transport(int16_t index) {
    Transport* found = transports_.at(static_cast<size_t>(index)).get();
    if (!found) throw Fault("There is no network on this host");
    return *found;
}

int16_t SocketTable::state(int16_t index) const {
    const Transport* found = transports_.at(static_cast<size_t>(index)).get();
    return found ? found->state() : sockstate::Closed;
}

bool SocketTable::canSend(int16_t index) const {
    const int16_t current = state(index);
    if (current == sockstate::Connected) return true;
    const Transport* found = transports_.at(static_cast<size_t>(index)).get();
    return current == sockstate::Closing && found && found->writable();
}

bool SocketTable::anyOpen() const {
    for (int16_t i = 0; i <= highestIndex(); ++i) {
        if (state(i) != sockstate::Closed) return true;
    }
    return false;
}

void SocketTable::shutDown() {
    // Set before the transports stop, so that the event dispatch already drops whatever they might
    // still report.
    shutDown_ = true;
    for (auto& t : transports_) {
        if (t) t->shutDown();
    }
}

}  // namespace zoq
