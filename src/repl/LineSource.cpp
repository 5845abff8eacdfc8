/*
 * Reads one line per call straight from the descriptor, keeping no buffer between calls.
 */
#include "repl/LineSource.h"

#include <unistd.h>

#include <cerrno>

namespace zoq {

std::optional<std::string> PipeLineSource::readLine(bool /*continuation*/) {
    std::string line;
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(fd_, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        any = true;
        if (c == '\n') break;
        line += c;
    }
    // An empty line has still read its LF; only an end or error before any byte gives nothing.
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace zoq
