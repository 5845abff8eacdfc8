// The network a run starts with. It starts Qt and loads the network part the first time a script
// declares a socket instance or reads a host lookup, and hands every call on to it, so that a run
// without sockets never loads Qt Network. When the part cannot be loaded, one line on stderr says
// why and the run has no network: a socket command is then the fault of a host without one, and the
// lookups answer "Unknown".
#pragma once

#include <memory>
#include <string>

#include "Runtime.h"
#include "net/Transport.h"

namespace zoq {

class NetworkOnDemand : public Network {
  public:
    // Qt starts for `rt` with the network: its sockets' events arrive in Qt's loop.
    explicit NetworkOnDemand(Runtime& rt) : rt_(rt) {}

    std::unique_ptr<Transport> createTransport(int16_t index, SocketEvents& events) override;
    std::string localHostName() override;
    std::string firstAddress(const std::string& hostName) override;

  private:
    Network* loaded();

    Runtime& rt_;
    std::unique_ptr<Network> network_;
    bool tried_ = false;
};

}  // namespace zoq
