// Socket data delivered to a server script's handlers: the chat example runs as a server on a
// network without a platform, two clients connect, and the input arrives on them in pieces (each
// piece's length is the byte before it, its client the length's lowest bit) until both close.
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "Harness.h"
#include "net/SocketCodes.h"
#include "net/Transport.h"
#include "startup/Startup.h"

namespace {

// Every state change takes effect inside the call and raises no event, so the events a handler
// sees come from deliver alone. Peer, port and request id are ignored.
class FuzzTransport : public zoq::Transport {
  public:
    void connectTo(const std::string&, int32_t) override { state_ = zoq::sockstate::Connected; }
    void listen(int32_t) override { state_ = zoq::sockstate::Listening; }
    void accept(int32_t) override { state_ = zoq::sockstate::Connected; }
    // Outgoing bytes are only counted, so the server's replies never come back as input.
    void send(const std::string& data) override { sent += data.size(); }
    bool writable() const override { return state_ == zoq::sockstate::Connected; }
    void close() override { state_ = zoq::sockstate::Closed; }
    int16_t state() const override { return state_; }
    std::string remoteHostIp() const override { return "127.0.0.1"; }
    // Hands over the pending piece and leaves an empty string behind, so a second read before the
    // next delivery gets nothing.
    std::string takeData() override { return std::exchange(arriving, std::string()); }
    void shutDown() override { state_ = zoq::sockstate::Closed; }
    std::string arriving;
    size_t sent = 0;

  private:
    int16_t state_ = zoq::sockstate::Closed;
};

class FuzzNetwork : public zoq::Network {
  public:
    std::unique_ptr<zoq::Transport> createTransport(int16_t index,
                                                    zoq::SocketEvents& sink) override {
        auto made = std::make_unique<FuzzTransport>();
        transports.resize(static_cast<size_t>(index) + 1);
        // Ownership goes to the caller; the table keeps a plain pointer by socket index so that
        // deliver can place data on a given client.
        transports[static_cast<size_t>(index)] = made.get();
        events = &sink;
        return made;
    }
    std::string localHostName() override { return "fuzz"; }
    std::string firstAddress(const std::string&) override { return "127.0.0.1"; }
    std::vector<FuzzTransport*> transports;
    zoq::SocketEvents* events = nullptr;
};

const std::string& chatServer() {
    // Read from disk on the first call only; later runs in the same process reuse the text.
    static const std::string script = [] {
        std::ifstream in(ZOQ_CHAT_EXAMPLE, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }();
    return script;
}

// The chat example declares server, link, c1 ... c8 in this order.
constexpr int16_t kServer = 0;
constexpr int16_t kFirstClient = 2;

void deliver(FuzzNetwork& network, const uint8_t* data, size_t size) {
    for (int16_t client = 0; client < 2; ++client)
        network.events->connectionRequest(kServer, 100 + client);
    size_t at = 0;
    while (at < size) {
        // The upper seven bits give the length, at most 127, cut to what remains after this byte.
        // For example, 11 means 5 bytes for client index 3; with 3 bytes left, the piece is 3
        // long. A byte of 0 or 1 delivers an empty piece.
        const size_t length = std::min<size_t>(data[at] >> 1, size - at - 1);
        const auto client = static_cast<int16_t>(kFirstClient + (data[at] & 1));
        ++at;
        // The script decides how many sockets exist; without this client's transport the delivery
        // ends here, before the closing events.
        if (static_cast<size_t>(client) >= network.transports.size()) return;
        // The data must be in place before the event, since the handler fetches it through
        // takeData.
        network.transports[static_cast<size_t>(client)]->arriving =
            std::string(reinterpret_cast<const char*>(data + at), length);
        network.events->dataArrival(client, static_cast<int32_t>(length));
        at += length;
    }
    for (int16_t client = 0; client < 2; ++client)
        network.events->closed(static_cast<int16_t>(kFirstClient + client));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zoq::fuzz::runBounded([&](zoq::fuzz::Harness& h) {
        FuzzNetwork network;
        h.rt.sockets.setNetwork(&network);
        h.rt.FullScript = chatServer();
        h.rt.commandLine = "server 7001";
        zoq::RunStartup(h.rt, zoq::StartupOptions());
        // The sink is known only once the script has created a socket; until then there is nobody
        // to deliver to.
        if (network.events) deliver(network, data, size);
        h.rt.sockets.setNetwork(nullptr);
    });
    return 0;
}
