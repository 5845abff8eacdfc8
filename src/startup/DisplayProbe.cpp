/*
 * Decides whether a display can be used by opening a real connection to it and closing it again at
 * once. QT_QPA_PLATFORM picks the route: X displays are parsed into a local socket or a TCP port,
 * Wayland names into a socket path, and both end in connectsWithin. Nothing is cached, so each
 * question reads the environment and probes anew.
 */
#include "startup/DisplayProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace zoq {

namespace {

// The limit holds for each connection attempt: a host with several addresses can take a multiple
// of it, and name lookup is not counted.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kFirstXPort = 6000;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Connects without waiting longer than the timeout; true when the peer accepted.
bool connectsWithin(int fd, const sockaddr* address, socklen_t length) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (connect(fd, address, length) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd waiting{fd, POLLOUT, 0};
    if (poll(&waiting, 1, kConnectTimeoutMs) != 1) return false;
    int error = 0;
    socklen_t size = sizeof error;
    // poll also reports a socket as writable when its connection was refused; SO_ERROR tells the
    // two apart.
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// An abstract name starts with a zero byte and is delimited by the length alone, while a file path
// counts its closing zero. "/tmp/.X11-unix/X0" has 17 characters, so sun_path contributes 18 bytes
// either way.
bool localSocketAccepts(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               path.size() + (abstract ? 0 : 1));
    const bool accepted = connectsWithin(fd, reinterpret_cast<sockaddr*>(&address), length);
    close(fd);
    return accepted;
}

bool tcpAccepts(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool accepted = false;
    for (addrinfo* entry = found; entry && !accepted; entry = entry->ai_next) {
        const int fd = socket(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
        if (fd < 0) continue;
        accepted = connectsWithin(fd, entry->ai_addr, entry->ai_addrlen);
        close(fd);
    }
    freeaddrinfo(found);
    return accepted;
}

bool drawsIntoMemory(const std::string& platform) {
    return startsWith(platform, "offscreen") || startsWith(platform, "minimal");
}

bool waylandReachable() {
    const std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty()) return false;
    if (name.front() == '/') return localSocketAccepts(name, false);
    // "wayland-0" with the runtime folder "/run/user/1000" becomes "/run/user/1000/wayland-0".
    return localSocketAccepts(environment("XDG_RUNTIME_DIR") + "/" + name, false);
}

}  // namespace

bool xDisplayReachable(const std::string& display) {
    // The last colon separates the number, since an IPv6 host has colons of its own: "::1:0" is
    // host "::1", display 0.
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos || colon + 1 >= display.size()) return false;
    const std::string host = display.substr(0, colon);
    char* end = nullptr;
    const long number = std::strtol(display.c_str() + colon + 1, &end, 10);
    if (end == display.c_str() + colon + 1 || number < 0 || number > 9999) return false;
    // "remote:2.1" goes to port 6002, because strtol stops at the dot and the screen number plays
    // no part.
    if (!host.empty() && host != "unix")
        return tcpAccepts(host, kFirstXPort + static_cast<int>(number));
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    return localSocketAccepts(path, true) || localSocketAccepts(path, false);
}

bool displayAvailable() {
    const std::string platform = environment("QT_QPA_PLATFORM");
    if (startsWith(platform, "xcb")) return xDisplayReachable(environment("DISPLAY"));
    if (startsWith(platform, "wayland")) return waylandReachable();
    // This has to come before the next test, which accepts any other named platform without a
    // probe.
    if (drawsIntoMemory(platform)) return false;
    if (!platform.empty()) return true;
    return xDisplayReachable(environment("DISPLAY"));
}

bool windowsPossible() {
    return drawsIntoMemory(environment("QT_QPA_PLATFORM")) || displayAvailable();
}

}  // namespace zoq
