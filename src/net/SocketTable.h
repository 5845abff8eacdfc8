// The table of socket instances: the names declared with `winsock`, index by index, and the
// transport that carries each instance on the platform. Instances are never removed during a run;
// the end of `main` asks the table whether any of them is still open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/Transport.h"

namespace zoq {

struct Runtime;

class SocketTable {
  public:
    explicit SocketTable(Runtime& rt);
    ~SocketTable();
    SocketTable(const SocketTable&) = delete;
    SocketTable& operator=(const SocketTable&) = delete;

    // The platform; instances declared before it is set get their transports when it is.
    void setNetwork(Network* network);
    Network* network() const { return network_; }

    // Declares an instance; a name that exists already is reported and nothing happens.
    void AddSock(const std::string& sockName);
    // Exact comparison, with case.
    bool SockExist(const std::string& sockName) const;
    // The first index with that name; an unknown name is reported and gives 0.
    int16_t GetSockIndex(const std::string& sockName);

    // The index of the last instance; -1 while none exists.
    int16_t highestIndex() const { return static_cast<int16_t>(names_.size()) - 1; }
    const std::string& name(int16_t index) const;
    // The instance's transport; a Fault when the host has no network.
    Transport& transport(int16_t index);
    int16_t state(int16_t index) const;
    // Whether `send` takes bytes: connected, or the peer closed its side and still reads.
    bool canSend(int16_t index) const;
    // Whether any instance is not closed (state 0): the program then serves events after `main`.
    bool anyOpen() const;

    // Every instance stops for good and no event reaches the script any more.
    void shutDown();
    bool isShutDown() const { return shutDown_; }

  private:
    Runtime& rt_;
    std::unique_ptr<SocketEvents> events_;
    Network* network_ = nullptr;
    std::vector<std::string> names_;
    // Each name's index: a server that names an instance per client finds it at once.
    std::unordered_map<std::string, int16_t> indexes_;
    std::vector<std::unique_ptr<Transport>> transports_;
    bool shutDown_ = false;
};

}  // namespace zoq
