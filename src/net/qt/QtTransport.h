// One socket instance on Qt Network: a QTcpServer while it listens, a QTcpSocket while it resolves
// the host and connects, and then a Connection on the connected descriptor. Every event goes
// through the event loop as a queued call, so script code never runs inside the socket code, and
// an event meant for a connection the script has closed or replaced in the meantime is dropped.
// Arriving data is delivered in bounded chunks: the connection reads no more from the system than
// one chunk ahead, so a fast sender cannot fill the host's memory, and it bounds what waits to be
// sent, so a peer that does not read cannot either.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/SocketLimits.h"
#include "net/Transport.h"
#include "net/qt/Connection.h"
#include "net/qt/PendingConnections.h"

namespace zoq {

// A listening server that keeps each incoming connection as its bare descriptor.
class RequestServer : public QTcpServer {
  public:
    RequestServer(std::function<void(qintptr)> arrived) : arrived_(std::move(arrived)) {}

  protected:
    void incomingConnection(qintptr descriptor) override { arrived_(descriptor); }

  private:
    std::function<void(qintptr)> arrived_;
};

class QtTransport : public Transport {
  public:
    QtTransport(int16_t index, SocketEvents& events, PendingConnections& pending,
                const SocketLimits& limits);
    ~QtTransport() override;

    void connectTo(const std::string& host, int32_t port) override;
    void listen(int32_t port) override;
    void accept(int32_t requestId) override;
    void send(const std::string& data) override;
    bool writable() const override;
    void close() override;
    int16_t state() const override;
    std::string remoteHostIp() const override;
    std::string takeData() override;
    void shutDown() override;

  private:
    void requireClosed() const;
    void post(std::function<void()> event);
    void arrived(qintptr descriptor);
    void adopt(int descriptor);
    void connectedTo();
    void connectFailed(QAbstractSocket::SocketError error);
    void dropConnecting();
    void finishEnding();
    void scheduleDelivery();
    void deliver();

    const int16_t index_;
    SocketEvents& events_;
    PendingConnections& pending_;
    const SocketLimits limits_;
    QObject context_;                         // receives the queued events of this instance
    QTcpSocket* connecting_ = nullptr;        // until the connection is made, owned here
    std::unique_ptr<Connection> connection_;  // once it is made
    RequestServer* server_ = nullptr;         // while listening, owned here
    uint64_t generation_ = 0;  // one per connection or listen; older events are dropped
    // 8 or 9 from the close or error event on (after a failed connect or listen at once), else 0
    int16_t sticky_ = 0;
    bool deliveryPosted_ = false;
    qint64 announced_ = 0;  // bytes the pending data event announced
    bool shutDown_ = false;
};

}  // namespace zoq
