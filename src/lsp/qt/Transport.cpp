#include "lsp/qt/Transport.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zoq::lsp {

namespace {

const qsizetype kMaxHeaderLine = 8192;
const char* const kLengthHeader = "content-length:";

bool startsWithLength(const std::string& line) {
    return QByteArray::fromStdString(line).toLower().startsWith(kLengthHeader);
}

// The value of a Content-Length line; -1 when it is no plain decimal number.
qint64 lengthValue(const std::string& line) {
    // The header name with its colon is 15 characters, so "Content-Length: 42" leaves " 42",
    // trimmed to "42". Eighteen digits is the limit because such a number still fits a qint64,
    // which makes the conversion below free of overflow.
    const QByteArray value = QByteArray::fromStdString(line).mid(15).trimmed();
    if (value.isEmpty() || value.size() > 18) return -1;
    for (char c : value) {
        if (c < '0' || c > '9') return -1;
    }
    return value.toLongLong();
}

}  // namespace

// Blocks until some bytes arrive and appends them. End of input and a read error both give false,
// which the callers pass on as an empty optional; a read interrupted by a signal is tried again.
bool Transport::fill() {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(in_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer_.append(chunk, got);
        return true;
    }
}

// Buffered bytes count first, since poll() knows nothing of what fill() has already taken from the
// descriptor. The zero timeout makes poll() answer at once.
bool Transport::hasPending() {
    if (!buffer_.isEmpty()) return true;
    pollfd ready{in_, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
}

// Returns the line without its line feed and a carriage return before it. After an overlong line
// has been dropped piece by piece, the returned text is just its tail, so callers must look at
// tooLong before they use it.
std::optional<std::string> Transport::readLine(bool& tooLong) {
    tooLong = false;
    for (;;) {
        const qsizetype end = buffer_.indexOf('\n');
        if (end >= 0) {
            std::string line = buffer_.left(end).toStdString();
            buffer_.remove(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (static_cast<qsizetype>(line.size()) > kMaxHeaderLine) tooLong = true;
            return line;
        }
        if (buffer_.size() > kMaxHeaderLine) {
            // Dropped as it comes, up to its line feed.
            buffer_.clear();
            tooLong = true;
            if (!fill()) return std::nullopt;
            continue;
        }
        if (!fill()) return std::nullopt;
    }
}

// A body is read into a buffer of its own size, straight from the descriptor, and handed over
// as it is: a big document is never held twice while it arrives.
std::optional<QByteArray> Transport::readBytes(qint64 count) {
    if (buffer_.size() >= count) {
        QByteArray body = buffer_.left(count);
        buffer_.remove(0, count);
        return body;
    }
    QByteArray body(count, Qt::Uninitialized);
    qsizetype have = buffer_.size();
    std::memcpy(body.data(), buffer_.constData(), static_cast<size_t>(have));
    buffer_.clear();
    while (have < count) {
        const ssize_t got = ::read(in_, body.data() + have, static_cast<size_t>(count - have));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        have += got;
    }
    return body;
}

// Skips to the next "Content-Length:" line and returns it.
std::optional<std::string> Transport::resynchronize() {
    for (;;) {
        bool tooLong = false;
        std::optional<std::string> line = readLine(tooLong);
        if (!line) return std::nullopt;
        if (tooLong) continue;
        // A body without a line break runs straight into the next frame's header.
        const qsizetype at = QByteArray::fromStdString(*line).toLower().indexOf(kLengthHeader);
        // For `{"id":1}Content-Length: 20` the match is at 8, and the line returned is
        // "Content-Length: 20".
        if (at >= 0) return line->substr(static_cast<size_t>(at));
    }
}

std::optional<Frame> Transport::read() {
    qint64 length = -1;
    std::string fault;
    std::optional<std::string> line;
    if (lost_) {
        line = resynchronize();
        lost_ = false;
    } else {
        bool tooLong = false;
        do {
            line = readLine(tooLong);
        } while (line && line->empty() && !tooLong);  // blank lines between frames
        if (line && tooLong) fault = "header line too long";
    }
    while (line) {
        // The empty line ends the header. Lines after a fault are still read up to here, so one
        // broken header is reported once.
        if (line->empty()) break;
        if (startsWithLength(*line)) {
            length = lengthValue(*line);
            if (length < 0) fault = "Content-Length is not a number";
        } else if (line->find(':') == std::string::npos && fault.empty()) {
            fault = "malformed header line";
        }
        bool tooLong = false;
        line = readLine(tooLong);
        if (tooLong && fault.empty()) fault = "header line too long";
    }
    if (!line) return std::nullopt;
    if (fault.empty() && length < 0) fault = "missing Content-Length header";
    if (fault.empty() && length > kMaxBodyBytes) fault = "Content-Length too large";
    if (!fault.empty()) {
        // The length cannot be relied on now, so no body is read; the next read() searches for a
        // header instead.
        lost_ = true;
        return Frame{QByteArray(), fault};
    }
    std::optional<QByteArray> body = readBytes(length);
    if (!body) return std::nullopt;
    return Frame{*body, std::string()};
}

// The header goes out before the body, so that a long answer is not copied behind it.
void Transport::write(const QByteArray& body) {
    const QByteArray header = "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    if (writeAll(header)) writeAll(body);
}

bool Transport::writeAll(const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done =
            ::write(out_, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        written += done;
    }
    return true;
}

}  // namespace zoq::lsp
