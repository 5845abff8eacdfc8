#include "net/qt/QtTransport.h"

#include <fcntl.h>

#include <QHostAddress>
#include <cerrno>
#include <cstring>

#include "Fault.h"
#include "net/SocketCodes.h"
#include "net/qt/ErrorNumbers.h"
#include "variables/Value.h"

namespace zoq {

QtTransport::QtTransport(int16_t index, SocketEvents& events, PendingConnections& pending,
                         const SocketLimits& limits)
    : index_(index), events_(events), pending_(pending), limits_(limits) {}

QtTransport::~QtTransport() {
    delete connecting_;
    delete server_;
}

void QtTransport::requireClosed() const {
    if (state() != sockstate::Closed) {
        throw Fault("Wrong connection state for the requested operation");
    }
}

// Queues an event for the event loop, so that no handler runs inside a command. The generation is
// copied now and compared on arrival: an event queued under 4 is dropped if a close() has made it
// 5.
void QtTransport::post(std::function<void()> event) {
    const uint64_t generation = generation_;
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, event = std::move(event)] {
            if (generation == generation_ && !shutDown_) event();
        },
        Qt::QueuedConnection);
}

void QtTransport::connectTo(const std::string& host, int32_t port) {
    requireClosed();
    close();
    connecting_ = new QTcpSocket;
    QObject::connect(connecting_, &QTcpSocket::connected, &context_, [this] { connectedTo(); });
    QObject::connect(connecting_, &QTcpSocket::errorOccurred, &context_,
                     [this](QAbstractSocket::SocketError error) { connectFailed(error); });
    connecting_->connectToHost(
        QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())),
        static_cast<quint16>(port), QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

// The connected descriptor moves to a Connection before Qt reads a byte from it; the QTcpSocket
// that made it goes.
void QtTransport::connectedTo() {
    const int made = static_cast<int>(connecting_->socketDescriptor());
    const int descriptor = ::fcntl(made, F_DUPFD_CLOEXEC, 0);
    const int error = errno;
    dropConnecting();
    if (descriptor < 0) {
        sticky_ = sockstate::Error;
        const std::string description = std::strerror(error);
        post([this, description] { events_.error(index_, sockerror::Other, description); });
        return;
    }
    adopt(descriptor);
    post([this] { events_.connected(index_); });
}

void QtTransport::connectFailed(QAbstractSocket::SocketError error) {
    if (!connecting_) return;
    sticky_ = sockstate::Error;
    const int16_t number = winsockErrorNumber(error);
    const std::string description = connecting_->errorString().toStdString();
    dropConnecting();
    post([this, number, description] { events_.error(index_, number, description); });
}

void QtTransport::dropConnecting() {
    QTcpSocket* socket = std::exchange(connecting_, nullptr);
    QObject::disconnect(socket, nullptr, &context_, nullptr);
    socket->abort();
    socket->deleteLater();
}

void QtTransport::adopt(int descriptor) {
    connection_ = std::make_unique<Connection>(descriptor, limits_, [this] { scheduleDelivery(); });
    // Bytes the peer sent before the connection was taken over are waiting already.
    scheduleDelivery();
}

void QtTransport::listen(int32_t port) {
    requireClosed();
    close();
    server_ = new RequestServer([this](qintptr descriptor) { arrived(descriptor); });
    server_->setListenBacklogSize(128);
    if (!server_->listen(QHostAddress::AnyIPv4, static_cast<quint16>(port))) {
        // The state shows the error at once, while the event follows through the loop. sticky_ is
        // tested before server_ in state(), so the failed server does not read as listening.
        sticky_ = sockstate::Error;
        const int16_t number = winsockErrorNumber(server_->serverError());
        const std::string description = server_->errorString().toStdString();
        post([this, number, description] { events_.error(index_, number, description); });
    }
}

// The request is announced through the event loop; unless its event accepted it, it is refused.
void QtTransport::arrived(qintptr descriptor) {
    pending_.add(descriptor);
    const uint64_t generation = generation_;
    // post() is not used here because it drops outdated events whole. The refusal must run even
    // after a close or shutdown, or the descriptor would stay open.
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, descriptor] {
            if (generation == generation_ && !shutDown_ && descriptor <= INT32_MAX) {
                events_.connectionRequest(index_, static_cast<int32_t>(descriptor));
            }
            pending_.refuse(descriptor);
        },
        Qt::QueuedConnection);
}

void QtTransport::accept(int32_t requestId) {
    requireClosed();
    if (!pending_.take(requestId)) {
        throw Fault("There is no connection request with the id " + IntText(requestId));
    }
    close();
    adopt(requestId);
}

// In state 7 a send is taken even when the connection has just failed or been reset: the
// script hears of that next, and the bytes had no reader.
void QtTransport::send(const std::string& data) {
    if (!connection_ || (state() != sockstate::Connected && !writable())) {
        throw Fault("Wrong connection state for the requested operation");
    }
    connection_->write(data);
}

bool QtTransport::writable() const {
    return connection_ && !shutDown_ && sticky_ != sockstate::Error && connection_->writable();
}

// Also the fresh start of every connect, listen and accept: events of the instance's previous
// connection no longer count.
void QtTransport::close() {
    ++generation_;
    sticky_ = 0;
    deliveryPosted_ = false;
    announced_ = 0;
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    if (connecting_) dropConnecting();
    // What the script sent still goes out.
    if (connection_) Connection::retire(std::move(connection_));
}

int16_t QtTransport::state() const {
    if (shutDown_) return sockstate::Closed;
    if (sticky_ != 0) return sticky_;
    if (server_) return sockstate::Listening;
    if (connection_) return sockstate::Connected;
    if (!connecting_) return sockstate::Closed;
    switch (connecting_->state()) {
        case QAbstractSocket::HostLookupState:
            return sockstate::ResolvingHost;
        case QAbstractSocket::ConnectingState:
            return sockstate::Connecting;
        case QAbstractSocket::BoundState:
            return sockstate::Open;
        default:
            return sockstate::Connecting;
    }
}

std::string QtTransport::remoteHostIp() const {
    if (connection_) return connection_->peerAddress();
    return std::string();
}

std::string QtTransport::takeData() {
    if (!connection_ || announced_ <= 0) return std::string();
    return connection_->take(static_cast<size_t>(std::exchange(announced_, 0)));
}

// The script hears how the connection ended after its last bytes: the peer closing (or
// resetting) it is the close event, any failure the error event and the error state.
void QtTransport::finishEnding() {
    if (!connection_ || sticky_ == sockstate::Error) return;
    if (connection_->failed()) {
        sticky_ = sockstate::Error;
        events_.error(index_, connection_->errorNumber(), connection_->errorDescription());
    } else if (connection_->peerShut() && sticky_ == 0) {
        sticky_ = sockstate::Closing;
        events_.closed(index_);
    }
}

void QtTransport::scheduleDelivery() {
    // One queued delivery is enough however many signals arrive, because deliver() looks at what
    // is available when it runs.
    if (deliveryPosted_) return;
    deliveryPosted_ = true;
    post([this] {
        // Cleared first, so that deliver() can queue the next chunk.
        deliveryPosted_ = false;
        deliver();
    });
}

// One chunk per event, so that other instances get their turn between the chunks.
void QtTransport::deliver() {
    if (!connection_) return;
    const size_t available = connection_->available();
    if (available > 0) {
        const uint64_t generation = generation_;
        announced_ = static_cast<qint64>(available);
        events_.dataArrival(index_, static_cast<int32_t>(available));
        if (generation != generation_ || !connection_) return;
        announced_ = 0;
    }
    if (connection_->available() > 0) {
        scheduleDelivery();
    } else {
        finishEnding();
    }
}

void QtTransport::shutDown() {
    shutDown_ = true;
    ++generation_;
    QObject::disconnect(&context_, nullptr, nullptr, nullptr);
    if (server_) server_->close();
    if (connecting_) dropConnecting();
    connection_.reset();
}

}  // namespace zoq
