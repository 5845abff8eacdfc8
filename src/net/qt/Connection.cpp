#include "net/qt/Connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/SocketCodes.h"

namespace zoq {

namespace {

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The peer's side is gone: a write or a read found the connection reset.
bool isReset(int error) {
    return error == EPIPE || error == ECONNRESET;
}

int16_t errorNumberOf(int error) {
    switch (error) {
        case ETIMEDOUT:
            return sockerror::TimedOut;
        case ENETDOWN:
        case ENETUNREACH:
        case ENETRESET:
        case EHOSTUNREACH:
            return sockerror::NetworkError;
        case EACCES:
        case EPERM:
            return sockerror::AccessDenied;
        case ENOBUFS:
        case ENOMEM:
            return sockerror::NoBufferSpace;
        default:
            return sockerror::Other;
    }
}

std::string peerOf(int descriptor) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET) {
        return std::string();
    }
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) ? text : std::string();
}

}  // namespace

Connection::Connection(int descriptor, const SocketLimits& limits, std::function<void()> changed)
    : descriptor_(descriptor),
      limits_(limits),
      changed_(std::move(changed)),
      reader_(descriptor, QSocketNotifier::Read),
      writer_(descriptor, QSocketNotifier::Write),
      peerAddress_(peerOf(descriptor)) {
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    writer_.setEnabled(false);
    drainClock_.setSingleShot(true);
    QObject::connect(&reader_, &QSocketNotifier::activated, this, [this] { readable(); });
    QObject::connect(&writer_, &QSocketNotifier::activated, this, [this] { flush(); });
    QObject::connect(&drainClock_, &QTimer::timeout, this, [this] { drainTimedOut(); });
}

Connection::~Connection() {
    reader_.setEnabled(false);
    writer_.setEnabled(false);
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::string Connection::take(size_t count) {
    std::string bytes;
    if (count >= incoming_.size()) {
        bytes = std::exchange(incoming_, std::string());
    } else {
        bytes = incoming_.substr(0, count);
        incoming_.erase(0, count);
    }
    updateReading();
    return bytes;
}

// Short writes wait for the event loop and leave together, as a few segments; once a chunk waits
// it goes out at once, so that a script that sends much without waiting keeps the system busy.
void Connection::write(const std::string& data) {
    if (!writable() || data.empty()) return;
    if (unsent_ > limits_.hardCap()) {
        return fail(sockerror::NoBufferSpace, "No buffer space available");
    }
    // Short writes join into pieces of up to a chunk, which grow as they fill: a connection
    // holds no more than it has to send.
    if (!backlog_.empty() && backlog_.back().size() + data.size() <= kChunk) {
        backlog_.back().append(data);
    } else {
        backlog_.push_back(data);
    }
    unsent_ += data.size();
    if (unsent_ >= kChunk) return flush();
    writer_.setEnabled(true);
    settle();
}

void Connection::flush() {
    bool moved = false;
    while (!backlog_.empty()) {
        const std::string& front = backlog_.front();
        const ssize_t n =
            ::send(descriptor_, front.data() + frontSent_, front.size() - frontSent_, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (n < 0 && wouldBlock(errno))) break;
        if (n < 0) return isReset(errno) ? lostPeer() : failWith(errno);
        moved = true;
        unsent_ -= static_cast<size_t>(n);
        frontSent_ += static_cast<size_t>(n);
        if (frontSent_ == front.size()) {
            backlog_.pop_front();
            frontSent_ = 0;
        }
    }
    writer_.setEnabled(!backlog_.empty());
    // The clock measures how long nothing has gone out.
    if (moved && (paused_ || retired_)) drainClock_.start(limits_.drainMilliseconds);
    settle();
}

// Reading stops past the bound and starts again once half of the backlog has gone out; the drain
// clock runs meanwhile. A retired connection sends its end once its backlog has gone out.
void Connection::settle() {
    if (retired_) {
        if (unsent_ == 0 && !ended_) {
            ::shutdown(descriptor_, SHUT_WR);
            ended_ = true;
            drainClock_.start(limits_.drainMilliseconds);
        }
        if (ended_ && peerShut_) finishRetired();
        return;
    }
    if (unsent_ > limits_.backlog && !paused_) {
        paused_ = true;
        drainClock_.start(limits_.drainMilliseconds);
    } else if (paused_ && unsent_ <= limits_.backlog / 2) {
        paused_ = false;
        drainClock_.stop();
    }
    updateReading();
}

void Connection::updateReading() {
    const bool wanted =
        descriptor_ >= 0 && !peerShut_ && (retired_ || (!paused_ && incoming_.size() < kChunk));
    if (reader_.isEnabled() != wanted) reader_.setEnabled(wanted);
}

void Connection::readable() {
    if (retired_) {
        // What the peer still sends is read and dropped, so that closing sends no reset.
        char dropped[4096];
        const ssize_t n = ::recv(descriptor_, dropped, sizeof dropped, 0);
        if (n > 0 || (n < 0 && wouldBlock(errno))) return;
        peerShut_ = true;
        updateReading();
        if (n < 0 || ended_) finishRetired();
        return;
    }
    const size_t had = incoming_.size();
    if (had >= kChunk) return updateReading();
    // Read through one buffer of the whole process, so that a connection holds only what
    // arrived: a thousand idle clients do not hold a chunk each.
    static char buffer[kChunk];
    const ssize_t n = ::recv(descriptor_, buffer, kChunk - had, 0);
    const int error = errno;
    if (n > 0) incoming_.append(buffer, static_cast<size_t>(n));
    if (n < 0 && wouldBlock(error)) return;
    if (n < 0 && !isReset(error)) return failWith(error);
    if (n <= 0) peerShut_ = true;
    if (n < 0) lostPeer();
    updateReading();
    changed_();
}

// The peer reset the connection: nothing written reaches it any more. Reading goes on until it
// finds the end.
void Connection::lostPeer() {
    sending_ = false;
    backlog_.clear();
    frontSent_ = 0;
    unsent_ = 0;
    paused_ = false;
    writer_.setEnabled(false);
    drainClock_.stop();
    if (retired_) return finishRetired();
    updateReading();
}

void Connection::failWith(int error) {
    fail(errorNumberOf(error), std::strerror(error));
}

void Connection::fail(int16_t number, const std::string& description) {
    if (retired_) return finishRetired();
    if (failed_) return;
    failed_ = true;
    errorNumber_ = number;
    errorDescription_ = description;
    cut();
    changed_();
}

// The connection goes at once, with a reset: the system keeps nothing of it for a peer that does
// not read.
void Connection::cut() {
    reader_.setEnabled(false);
    writer_.setEnabled(false);
    drainClock_.stop();
    backlog_.clear();
    frontSent_ = 0;
    unsent_ = 0;
    if (descriptor_ < 0) return;
    const linger reset{1, 0};
    ::setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(std::exchange(descriptor_, -1));
}

void Connection::drainTimedOut() {
    if (retired_) return finishRetired();
    fail(sockerror::NoBufferSpace, "No buffer space available");
}

void Connection::retire(std::unique_ptr<Connection> connection) {
    Connection* retired = connection.release();
    retired->retired_ = true;
    retired->changed_ = nullptr;
    retired->incoming_.clear();
    if (retired->failed_ || !retired->sending_) return retired->finishRetired();
    retired->updateReading();
    retired->drainClock_.start(retired->limits_.drainMilliseconds);
    retired->settle();
}

// A retired connection whose both sides have ended closes without a reset; one cut short resets.
void Connection::finishRetired() {
    if (descriptor_ >= 0 && ended_ && peerShut_) {
        reader_.setEnabled(false);
        writer_.setEnabled(false);
        drainClock_.stop();
        ::close(std::exchange(descriptor_, -1));
    }
    cut();
    deleteLater();
}

}  // namespace zoq
