// A connected TCP stream on its native descriptor, watched by two socket notifiers. QTcpSocket
// drops the whole connection as soon as the peer shuts its sending side; this keeps the other half
// open, so that a peer that sent its request and shut its side still receives the reply.
//
// It reads at most one chunk ahead of its owner. What the system has not taken of the bytes
// written is its backlog: past the bound of its limits it stops reading, so that TCP holds the
// peer back, until half of the backlog has gone out. A backlog past the bound from which nothing
// goes out for the drain timeout, or a write that finds more than the hard cap waiting, cuts the
// connection as "No buffer space available". The owner hears of every change through one call and
// looks at the connection then; since write makes that call too, it must not run script code.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "net/SocketLimits.h"

namespace zoq {

class Connection : public QObject {
  public:
    // The largest delivery, and what is read ahead of the owner.
    static constexpr size_t kChunk = 65536;

    // Takes over the descriptor of a connected stream socket.
    Connection(int descriptor, const SocketLimits& limits, std::function<void()> changed);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The bytes read ahead, and all of them taken.
    size_t available() const { return incoming_.size(); }
    std::string take(size_t count);
    // The peer sent its last byte: it shut its side, closed or reset the connection.
    bool peerShut() const { return peerShut_; }
    // Whether written bytes can still reach the peer.
    bool writable() const { return sending_ && !failed_; }
    void write(const std::string& data);
    size_t backlog() const { return unsent_; }
    // The connection failed and is cut; the bytes read before it can still be taken.
    bool failed() const { return failed_; }
    int16_t errorNumber() const { return errorNumber_; }
    const std::string& errorDescription() const { return errorDescription_; }
    // The peer's IPv4 address in dotted decimal; empty when there is none.
    const std::string& peerAddress() const { return peerAddress_; }

    // The owner lets go: the connection still sends its backlog, then its end, reads and drops
    // what the peer still sends until the peer ends too, and deletes itself. A backlog from which
    // nothing goes out, or a peer that does not end, for the drain timeout cuts it.
    static void retire(std::unique_ptr<Connection> connection);

  private:
    void readable();
    void flush();
    void settle();
    void updateReading();
    void lostPeer();
    void fail(int16_t number, const std::string& description);
    void failWith(int error);
    void cut();
    void drainTimedOut();
    void finishRetired();

    int descriptor_;
    const SocketLimits limits_;
    std::function<void()> changed_;
    QSocketNotifier reader_;
    QSocketNotifier writer_;
    QTimer drainClock_;
    std::string incoming_;
    std::deque<std::string> backlog_;  // the bytes not yet sent, front first
    size_t frontSent_ = 0;             // of backlog_.front(), already sent
    size_t unsent_ = 0;
    bool paused_ = false;    // reading stopped for the backlog
    bool peerShut_ = false;  // the peer's side has ended
    bool sending_ = true;    // this side is open
    bool failed_ = false;
    bool retired_ = false;
    bool ended_ = false;  // a retired connection has sent its end
    int16_t errorNumber_ = 0;
    std::string errorDescription_;
    std::string peerAddress_;
};

}  // namespace zoq
