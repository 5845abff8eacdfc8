#include "startup/ScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zoq {

namespace {

// Why a file of this kind is no script; empty for a regular file.
std::string notRegularReason(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return std::string();
    if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
    if (S_ISFIFO(info.st_mode)) return "it is a pipe (FIFO), not a regular file";
    if (S_ISSOCK(info.st_mode)) return "it is a socket, not a regular file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

std::string tooLarge(int64_t maxBytes) {
    return "it is larger than the script limit of " + std::to_string(maxBytes) + " bytes";
}

// Reads at most limit bytes; false on a read error.
bool readAll(int fd, std::string& bytes, int64_t limit) {
    char buffer[1 << 16];
    while (static_cast<int64_t>(bytes.size()) < limit) {
        // Compared in 64 bits, then narrowed: the minimum is at most the buffer's size, so the
        // cast loses nothing.
        const size_t want =
            static_cast<size_t>(std::min<int64_t>(sizeof buffer, limit - int64_t(bytes.size())));
        const ssize_t got = read(fd, buffer, want);
        // A signal may interrupt the read before any byte arrives; the same request is then made
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error,
                                          int64_t maxBytes) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // Doubles as a reset: for a regular file this empties error, and the checks below rely on
    // that.
    error = notRegularReason(info);
    if (error.empty() && info.st_size > maxBytes) error = tooLarge(maxBytes);
    if (!error.empty()) return std::nullopt;
    // Non-blocking: should the name have become a FIFO since, the open does not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    // The name may lead to another file by now, so the opened one is checked again. error is still
    // empty if fstat itself fails, which selects the errno text.
    if (fstat(fd, &info) != 0 || !(error = notRegularReason(info)).empty()) {
        if (error.empty()) error = std::strerror(errno);
        close(fd);
        return std::nullopt;
    }
    bytes.reserve(static_cast<size_t>(std::min<int64_t>(info.st_size, maxBytes)));
    // One byte over the limit is enough to notice a file that grew after the size check: with a
    // limit of 10, an 11-byte file yields 11 bytes and is refused below.
    const bool read = readAll(fd, bytes, maxBytes + 1);
    // Saved first because close may overwrite errno.
    const int readErrno = errno;
    close(fd);
    if (!read) {
        error = std::strerror(readErrno);
        return std::nullopt;
    }
    if (static_cast<int64_t>(bytes.size()) > maxBytes) {
        error = tooLarge(maxBytes);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> ReadScriptStream(int fd, std::string& error, int64_t maxBytes) {
    std::string bytes;
    if (!readAll(fd, bytes, maxBytes + 1)) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (static_cast<int64_t>(bytes.size()) > maxBytes) {
        error = tooLarge(maxBytes);
        return std::nullopt;
    }
    return bytes;
}

std::string NormalizeScript(const std::string& script) {
    size_t bare = 0;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '\n' && (i == 0 || script[i - 1] != '\r')) ++bare;
    }
    std::string out;
    out.reserve(script.size() + bare);
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '\n' && (i == 0 || script[i - 1] != '\r')) out.push_back('\r');
        out.push_back(script[i]);
    }
    if (out.compare(0, 2, "#!") == 0) {
        for (size_t i = 0; i < out.size() && out[i] != '\r' && out[i] != '\n'; ++i)
            out[i] = ' ';
    }
    return out;
}

LineColumn LineColumnAt(const std::string& script, int32_t position) {
    // Positions below 1 count as 1; one past the end stops the scan at the last byte.
    const size_t end = std::min(script.size(), static_cast<size_t>(std::max(position, 1) - 1));
    LineColumn at;
    size_t lineStart = 0;
    for (size_t i = 0; i < end; ++i) {
        if (script[i] == '\n') {
            ++at.line;
            lineStart = i + 1;
        }
    }
    // For "ab\r\ncd" and position 6, the second line starts at index 4, so the column is 6 - 4 =
    // 2, the "d".
    at.column = static_cast<int32_t>(static_cast<size_t>(std::max(position, 1)) - lineStart);
    return at;
}

std::string FilePosition(const std::string& file, const std::string& script, int32_t position) {
    const LineColumn at = LineColumnAt(script, position);
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace zoq
