// The protocol's framing on a pair of file descriptors: header lines ("Content-Length: N"), an
// empty line, then N bytes of JSON. A broken header, a missing or huge length or an overlong
// header line is reported once and the reader then looks for the next "Content-Length:" line,
// so that bad input never stops the server or makes it wait for bytes that will not come.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

namespace zoq::lsp {

// The largest body the server takes.
inline constexpr qint64 kMaxBodyBytes = qint64{64} << 20;

struct Frame {
    QByteArray body;    // the JSON text, when the frame was read
    std::string fault;  // else what was wrong with it
};

class Transport {
  public:
    Transport(int in, int out) : in_(in), out_(out) {}
    // The next frame; nothing at the end of the input.
    std::optional<Frame> read();
    // Whether a whole frame or more bytes can be read without waiting.
    bool hasPending();
    void write(const QByteArray& body);

  private:
    bool fill();
    // False when the output is gone.
    bool writeAll(const QByteArray& bytes);
    std::optional<std::string> readLine(bool& tooLong);
    std::optional<QByteArray> readBytes(qint64 count);
    std::optional<std::string> resynchronize();

    int in_;
    int out_;
    QByteArray buffer_;
    bool lost_ = false;  // looking for the next frame after a fault
};

}  // namespace zoq::lsp
