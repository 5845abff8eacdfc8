// The network of the host on Qt: makes a QtTransport for each socket instance, holds the incoming
// connections they share, and answers the host lookups with QHostInfo.
#pragma once

#include <memory>
#include <string>

#include "net/SocketLimits.h"
#include "net/Transport.h"
#include "net/qt/PendingConnections.h"

namespace zoq {

class QtNetwork : public Network {
  public:
    explicit QtNetwork(const SocketLimits& limits = SocketLimits()) : limits_(limits) {}

    std::unique_ptr<Transport> createTransport(int16_t index, SocketEvents& events) override;
    std::string localHostName() override;
    std::string firstAddress(const std::string& hostName) override;

  private:
    const SocketLimits limits_;
    PendingConnections pending_;
};

}  // namespace zoq
