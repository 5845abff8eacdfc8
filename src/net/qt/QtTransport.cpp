/*
 * Runs one socket instance on a QTcpSocket or a RequestServer. Qt's signals do not call the script
 * directly: they are queued through post() or scheduleDelivery(), and deliver() hands over
 * received bytes before finishEnding() reports a close or an error. generation_ grows with close()
 * and shutDown(), which makes events queued for an earlier connection void. sticky_ holds the
 * state after an ending or a failed listen until the next close().
 */
#include "net/qt/QtTransport.h"

#include <QHostAddress>
#include <QTimer>
#include <algorithm>

#include "Fault.h"
#include "net/SocketCodes.h"
#include "net/qt/ErrorNumbers.h"
#include "variables/Value.h"

namespace zoq {

namespace {

// A connection the script has closed still sends what it was given; one whose peer reads nothing
// is cut off after this long.
constexpr int kLingerMilliseconds = 30000;

}  // namespace

QtTransport::QtTransport(int16_t index, SocketEvents& events, PendingConnections& pending)
    : index_(index), events_(events), pending_(pending) {}

QtTransport::~QtTransport() {
    delete socket_;
    delete server_;
}

void QtTransport::requireClosed() const {
    if (state() != sockstate::Closed) {
        throw Fault("Wrong connection state for the requested operation");
    }
}

// Makes the socket the instance's own and connects its signals with context_ as receiver, which
// lets retire() and shutDown() cut them all by naming that object.
void QtTransport::wire(QTcpSocket* socket) {
    socket_ = socket;
    // Bounds what Qt holds for a slow reader; once it is full, TCP flow control slows the peer
    // down.
    socket->setReadBufferSize(kChunk);
    QObject::connect(socket, &QTcpSocket::connected, &context_,
                     [this] { post([this] { events_.connected(index_); }); });
    QObject::connect(socket, &QTcpSocket::readyRead, &context_, [this] { scheduleDelivery(); });
    QObject::connect(socket, &QTcpSocket::disconnected, &context_, [this] { peerClosed(); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, &context_,
                     [this](QAbstractSocket::SocketError error) { socketError(error); });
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
    // Closed as the state may read, an unconnected socket can still be held; this releases it and
    // resets the fields of the earlier use.
    close();
    wire(new QTcpSocket);
    socket_->connectToHost(QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())),
                           static_cast<quint16>(port), QIODevice::ReadWrite,
                           QAbstractSocket::IPv4Protocol);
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
    // Taking the id out of pending_ makes the later refuse() do nothing, which keeps the adopted
    // connection open. An unknown or already used id fails here, before close() resets the
    // instance.
    if (!pending_.take(requestId)) {
        throw Fault("There is no connection request with the id " + IntText(requestId));
    }
    close();
    auto* socket = new QTcpSocket;
    wire(socket);
    if (!socket->setSocketDescriptor(requestId)) {
        const std::string description = socket->errorString().toStdString();
        // Cleared before the delete, so that neither a later close() nor the destructor touches
        // the freed socket.
        socket_ = nullptr;
        delete socket;
        pending_.add(requestId);  // refused when its event is over
        throw Fault(description);
    }
    // Bytes the peer sent before the request was accepted are waiting already.
    scheduleDelivery();
}

void QtTransport::send(const std::string& data) {
    if (!socket_ || state() != sockstate::Connected) {
        throw Fault("Wrong connection state for the requested operation");
    }
    // While an ending waits for delivery state() still says Connected, although Qt's socket may be
    // disconnected. Data sent in that interval is dropped without a Fault, and the close or error
    // event follows.
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(data.data(), static_cast<qint64>(data.size()));
}

// Also the fresh start of every connect, listen and accept: events of the instance's previous
// connection no longer count.
void QtTransport::close() {
    ++generation_;
    sticky_ = 0;
    ending_ = Ending::None;
    deliveryPosted_ = false;
    announced_ = 0;
    if (server_) {
        server_->close();
        // Deleted through the event loop, since this may run while a Qt object's own signal is
        // still being handled.
        server_->deleteLater();
        server_ = nullptr;
    }
    if (socket_) retire(std::exchange(socket_, nullptr));
}

// The connection leaves the instance at once; Qt still sends what is queued, then lets it go.
void QtTransport::retire(QTcpSocket* socket) {
    // Cuts the links to the instance first, so that the old connection's signals cannot be taken
    // for those of the next one.
    QObject::disconnect(socket, nullptr, &context_, nullptr);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // With the socket as context the timer's call is dropped if the socket has been deleted before
    // the time is up.
    QTimer::singleShot(kLingerMilliseconds, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->close();
    // With nothing left to send, the socket may be unconnected already, and a `disconnected`
    // signal to delete it may not come any more.
    if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
}

// The order of the tests matters: shutdown outranks a sticky state, which outranks what the Qt
// objects say. A peer's close thus reads as Closing until the script closes, though Qt's socket is
// already unconnected.
int16_t QtTransport::state() const {
    if (shutDown_) return sockstate::Closed;
    if (sticky_ != 0) return sticky_;
    if (server_) return sockstate::Listening;
    if (!socket_) return sockstate::Closed;
    // The script has not been told of the ending yet, so while it receives the last bytes the
    // instance still counts as connected.
    if (ending_ != Ending::None) return sockstate::Connected;
    switch (socket_->state()) {
        case QAbstractSocket::HostLookupState:
            return sockstate::ResolvingHost;
        case QAbstractSocket::ConnectingState:
            return sockstate::Connecting;
        case QAbstractSocket::ConnectedState:
            return sockstate::Connected;
        case QAbstractSocket::BoundState:
            return sockstate::Open;
        case QAbstractSocket::ClosingState:
            return sockstate::Closing;
        case QAbstractSocket::ListeningState:
            return sockstate::Listening;
        case QAbstractSocket::UnconnectedState:
            break;
    }
    return sockstate::Closed;
}

std::string QtTransport::remoteHostIp() const {
    if (!socket_) return std::string();
    bool isIPv4 = false;
    const quint32 address = socket_->peerAddress().toIPv4Address(&isIPv4);
    if (!isIPv4) return std::string();
    return QHostAddress(address).toString().toStdString();
}

std::string QtTransport::takeData() {
    if (!socket_ || announced_ <= 0) return std::string();
    // Takes the announced amount and sets it to 0 in one step, so a second call for the same event
    // gives an empty string.
    std::string bytes(static_cast<size_t>(std::exchange(announced_, 0)), '\0');
    const qint64 got = socket_->read(bytes.data(), static_cast<qint64>(bytes.size()));
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

// The peer closing (or resetting) the connection is the close event, not an error: Qt reports
// both as the remote host having closed. Any other error leaves the instance in the error state.
// Either way the bytes that arrived before are delivered first.
void QtTransport::socketError(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) {
        peerClosed();
        return;
    }
    // The first ending wins. Qt can emit both `errorOccurred` and `disconnected` for one loss, and
    // the script must hear of it once.
    if (ending_ != Ending::None || sticky_ != 0) return;
    ending_ = Ending::Failed;
    // Number and text are stored now because the event may come several deliveries later, after
    // the remaining bytes.
    errorNumber_ = winsockErrorNumber(error);
    errorDescription_ = socket_ ? socket_->errorString().toStdString() : std::string();
    scheduleDelivery();
}

void QtTransport::peerClosed() {
    if (ending_ != Ending::None || sticky_ != 0) return;
    ending_ = Ending::PeerClosed;
    scheduleDelivery();
}

void QtTransport::finishEnding() {
    const Ending ending = std::exchange(ending_, Ending::None);
    if (ending == Ending::PeerClosed) {
        // Set before the event: a handler that calls close() resets the state to 0, and setting it
        // afterwards would overwrite that. The error branch keeps the same order.
        sticky_ = sockstate::Closing;
        events_.closed(index_);
    } else if (ending == Ending::Failed) {
        sticky_ = sockstate::Error;
        events_.error(index_, errorNumber_, errorDescription_);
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
    if (!socket_) return;
    const qint64 available = std::min(socket_->bytesAvailable(), kChunk);
    if (available > 0) {
        const uint64_t generation = generation_;
        announced_ = available;
        events_.dataArrival(index_, static_cast<int32_t>(available));
        // The handler may have closed the instance, reconnected it or shut it down. The rest of
        // this delivery would then act on another connection or a stopped one.
        if (generation != generation_ || !socket_) return;
        announced_ = 0;
    }
    // More bytes put off the ending to a later delivery. With two and a half chunks waiting there
    // are three data events, and a close is reported after the third.
    if (socket_->bytesAvailable() > 0) {
        scheduleDelivery();
    } else {
        finishEnding();
    }
}

void QtTransport::shutDown() {
    shutDown_ = true;
    // Voids the events still queued. A connection request among them is not announced, but its
    // queued call still refuses it.
    ++generation_;
    QObject::disconnect(&context_, nullptr, nullptr, nullptr);
    if (server_) server_->close();
    if (socket_) {
        QObject::disconnect(socket_, nullptr, &context_, nullptr);
        // Unlike close(), this drops unsent data and does not linger. The objects themselves
        // remain until the destructor deletes them.
        socket_->abort();
    }
}

}  // namespace zoq
