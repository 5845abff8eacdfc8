// The seam between the socket instances and the platform's TCP. The core drives one Transport
// per instance and hears back through SocketEvents; Network makes the transports and answers the
// two host lookups. The Qt implementation lives in net/qt; unit tests plug in their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zoq {

// What an instance reports back; each call names the instance by its index. Events reach the
// core only while the platform's event loop runs, never from inside a command.
class SocketEvents {
  public:
    virtual ~SocketEvents() = default;
    virtual void connected(int16_t index) = 0;
    virtual void closed(int16_t index) = 0;
    virtual void connectionRequest(int16_t index, int32_t requestId) = 0;
    // bytesTotal bytes are ready; the handler takes them with Transport::takeData.
    virtual void dataArrival(int16_t index, int32_t bytesTotal) = 0;
    virtual void error(int16_t index, int16_t number, const std::string& description) = 0;
};

// One socket instance on the platform. Commands return at once; results arrive as events. A
// command the instance refuses in its state, or an argument it cannot use, is a Fault.
class Transport {
  public:
    virtual ~Transport() = default;
    virtual void connectTo(const std::string& host, int32_t port) = 0;
    virtual void listen(int32_t port) = 0;
    // Adopts the incoming connection of a listening instance (any instance's) by its request id.
    virtual void accept(int32_t requestId) = 0;
    // Takes the bytes to send; they go out in order, while the peer reads.
    virtual void send(const std::string& data) = 0;
    // Whether what is sent now can still reach the peer. Asked in state 8: a peer that shut only
    // its own side still reads.
    virtual bool writable() const = 0;
    virtual void close() = 0;
    virtual int16_t state() const = 0;
    // The peer's IPv4 address in dotted decimal; empty when there is none.
    virtual std::string remoteHostIp() const = 0;
    // The bytes announced by the last dataArrival (GetData).
    virtual std::string takeData() = 0;
    // Stops for good: no more events, nothing left open (the error dialog is about to show).
    virtual void shutDown() = 0;
};

class Network {
  public:
    virtual ~Network() = default;
    virtual std::unique_ptr<Transport> createTransport(int16_t index, SocketEvents& events) = 0;
    // The machine's host name; empty when it cannot be read.
    virtual std::string localHostName() = 0;
    // The first IPv4 address of the named host in dotted decimal; empty when it does not resolve.
    virtual std::string firstAddress(const std::string& hostName) = 0;
};

}  // namespace zoq
