// One socket instance on Qt Network: a QTcpSocket for a connection, a QTcpServer while it
// listens. Every event goes through the event loop as a queued call, so script code never runs
// inside Qt's own socket code, and an event meant for a connection the script has closed or
// replaced in the meantime is dropped. Arriving data is delivered in bounded chunks: Qt reads no
// more from the system than one chunk ahead, so a fast sender cannot fill the host's memory.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <functional>
#include <string>

#include "net/Transport.h"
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
    // The largest delivery of one data event, and what Qt reads ahead of the script.
    static constexpr qint64 kChunk = 65536;

    QtTransport(int16_t index, SocketEvents& events, PendingConnections& pending);
    ~QtTransport() override;

    void connectTo(const std::string& host, int32_t port) override;
    void listen(int32_t port) override;
    void accept(int32_t requestId) override;
    void send(const std::string& data) override;
    void close() override;
    int16_t state() const override;
    std::string remoteHostIp() const override;
    std::string takeData() override;
    void shutDown() override;

  private:
    void requireClosed() const;
    void wire(QTcpSocket* socket);
    void post(std::function<void()> event);
    void arrived(qintptr descriptor);
    void socketError(QAbstractSocket::SocketError error);
    void peerClosed();
    void finishEnding();
    void scheduleDelivery();
    void deliver();
    void retire(QTcpSocket* socket);

    const int16_t index_;
    SocketEvents& events_;
    PendingConnections& pending_;
    QObject context_;                  // receives the queued events of this instance
    QTcpSocket* socket_ = nullptr;     // the connection, owned here
    RequestServer* server_ = nullptr;  // while listening, owned here
    uint64_t generation_ = 0;          // one per connection or listen; older events are dropped
    int16_t sticky_ = 0;               // 8 or 9 once the peer closed or an error came, else 0
    // How the connection ended on the platform; the script hears of it after the last bytes.
    enum class Ending { None, PeerClosed, Failed };
    Ending ending_ = Ending::None;
    int16_t errorNumber_ = 0;
    std::string errorDescription_;
    bool deliveryPosted_ = false;
    qint64 announced_ = 0;  // bytes the pending data event announced
    bool shutDown_ = false;
};

}  // namespace zoq
