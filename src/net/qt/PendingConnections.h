// The incoming connections that listening instances have taken from the system and no instance
// has adopted yet, held by their native descriptor. The descriptor is the request id a script
// sees in `_request` and passes to `accept` on any instance, the listener itself included.
#pragma once

#include <QtGlobal>
#include <set>

namespace zoq {

class PendingConnections {
  public:
    PendingConnections() = default;
    PendingConnections(const PendingConnections&) = delete;
    PendingConnections& operator=(const PendingConnections&) = delete;
    ~PendingConnections() { closeAll(); }

    void add(qintptr descriptor) { held_.insert(descriptor); }
    // Hands the descriptor over to its new owner; false when no request has that id.
    bool take(qintptr descriptor) { return held_.erase(descriptor) == 1; }
    // A request that its event did not accept is refused: the connection is closed.
    void refuse(qintptr descriptor);
    void closeAll();
    size_t size() const { return held_.size(); }

  private:
    std::set<qintptr> held_;
};

}  // namespace zoq
