/*
 * Carries JSON messages between a client and the threads of the process, and turns what the
 * process writes to stdout and stderr into output events. readRequests runs on a thread of its
 * own, offers a request to the direct callback first and queues it for next when that declines.
 * forwardOutput empties the output pipes in the background, drainOutput and closeOutput do so on
 * the caller's thread, and their reads take turns through outputMutex_. Until captureOutput has
 * set up the pipes, drainOutput and closeOutput return at once.
 */
#include "debugger/qt/Channel.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QJsonDocument>
#include <cerrno>
#include <chrono>

namespace zoq::dap {

namespace {

// The length of the UTF-8 sequence at i when it is a valid one and complete; 0 when invalid, -1
// when it may go on past the end.
int sequenceAt(const std::string& s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    int length = 0;
    // C0, C1 and F5 to FF match no range and leave length at 0, as no valid sequence starts with
    // them.
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    if (c >= 0xE0 && c <= 0xEF) length = 3;
    if (c >= 0xF0 && c <= 0xF4) length = 4;
    if (length == 0) return 0;
    for (int k = 1; k < length; ++k) {
        // The bytes so far fit, so E2 82 at the end of the text gives -1, while E2 41 gives 0 in
        // the check below.
        if (i + static_cast<size_t>(k) >= s.size()) return -1;
        const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) return 0;
        // The second byte has a narrower range after four lead bytes: E0 and F0 would allow
        // overlong forms, ED surrogates, and F4 codes above U+10FFFF.
        if (k == 1 && ((c == 0xE0 && next < 0xA0) || (c == 0xED && next > 0x9F) ||
                       (c == 0xF0 && next < 0x90) || (c == 0xF4 && next > 0x8F)))
            return 0;
    }
    return length;
}

}  // namespace

QString OutputText::take(const std::string& bytes, bool last) {
    const std::string s = held_ + bytes;
    held_.clear();
    QString text;
    size_t i = 0;
    while (i < s.size()) {
        const int length = sequenceAt(s, i);
        if (length < 0 && !last) {
            // With E2 82 at the end of a chunk both bytes are held; when the next chunk starts
            // with AC, the three decode as one character.
            held_ = s.substr(i);
            break;
        }
        if (length > 0) {
            text += QString::fromUtf8(s.data() + i, length);
            i += static_cast<size_t>(length);
        } else {
            // Just one byte is taken, so the byte after it gets a test of its own: E2 41 gives
            // U+00E2 and then A.
            text += QChar(static_cast<char16_t>(static_cast<unsigned char>(s[i])));
            ++i;
        }
    }
    return text;
}

Channel::Channel(int in, int out) : reader_(in, -1), writer_(-1, out) {}

Channel::~Channel() {
    // Destroying a std::thread that is still joinable would call std::terminate, and the reader
    // may be blocked in a read that a join would wait for.
    if (readerThread_.joinable()) readerThread_.detach();
    if (outputThread_.joinable()) outputThread_.detach();
}

void Channel::send(QJsonObject message) {
    // The lock covers both the numbering and the write, so messages leave in the order of their
    // seq and two threads cannot mix their bytes.
    const std::lock_guard<std::mutex> lock(writeMutex_);
    message.insert("seq", seq_++);
    writer_.write(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void Channel::event(const QString& name, const QJsonObject& body) {
    QJsonObject message{{"type", "event"}, {"event", name}};
    if (!body.isEmpty()) message.insert("body", body);
    send(message);
}

void Channel::respond(const QJsonObject& request, const QJsonObject& body) {
    QJsonObject message{{"type", "response"},
                        {"request_seq", request.value("seq")},
                        {"command", request.value("command")},
                        {"success", true}};
    if (!body.isEmpty()) message.insert("body", body);
    send(message);
}

void Channel::fail(const QJsonObject& request, const QString& message) {
    send(
        QJsonObject{{"type", "response"},
                    {"request_seq", request.value("seq")},
                    {"command", request.value("command")},
                    {"success", false},
                    {"message", message},
                    {"body", QJsonObject{{"error", QJsonObject{{"id", 1}, {"format", message}}}}}});
}

void Channel::say(const QString& text) {
    event("output", QJsonObject{{"category", "console"}, {"output", text}});
}

void Channel::startReading(std::function<bool(const QJsonObject&)> direct,
                           std::function<void()> queued) {
    // The callbacks are set before the thread starts, as it calls them without a lock.
    direct_ = std::move(direct);
    queued_ = std::move(queued);
    readerThread_ = std::thread([this] { readRequests(); });
}

// A message that is no request is dropped (the adapter sends no request of its own); a broken
// one is said on the console, as it has no seq to answer.
void Channel::readRequests() {
    while (std::optional<lsp::Frame> frame = reader_.read()) {
        if (!frame->fault.empty()) {
            say("zoq dap: " + QString::fromStdString(frame->fault) + "\n");
            continue;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(frame->body, &error);
        if (!document.isObject()) {
            say("zoq dap: the message is no JSON object: " + error.errorString() + "\n");
            continue;
        }
        const QJsonObject message = document.object();
        if (message.value("type").toString() != "request") continue;
        if (!message.value("command").isString()) {
            fail(message, "the request names no command");
            continue;
        }
        if (direct_(message)) continue;
        {
            const std::lock_guard<std::mutex> lock(queueMutex_);
            queue_.push_back(message);
        }
        queueChanged_.notify_all();
        queued_();
    }
    inputEnded_.store(true);
    queueChanged_.notify_all();
    // The end of the input is told through the same callback, so the owner must check inputEnded
    // there and not expect a request each time.
    queued_();
}

std::optional<QJsonObject> Channel::next(bool wait, int timeoutMilliseconds) {
    std::unique_lock<std::mutex> lock(queueMutex_);
    const auto ready = [this] { return !queue_.empty() || inputEnded_.load(); };
    if (wait && timeoutMilliseconds < 0) {
        queueChanged_.wait(lock, ready);
    } else if (wait) {
        queueChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), ready);
    }
    // Reached with an empty queue after a timeout, without wait, or at the end of the input.
    // Requests queued before that end are still handed out first.
    if (queue_.empty()) return std::nullopt;
    QJsonObject request = queue_.front();
    queue_.pop_front();
    return request;
}

bool Channel::captureOutput() {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    if (pipe2(err, O_CLOEXEC) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) return false;
    // Text that stdio still buffers belongs to the old descriptors and must leave before they are
    // replaced.
    std::fflush(stdout);
    std::fflush(stderr);
    if (dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0) return false;
    close(out[1]);
    close(err[1]);
    stdoutPipe_ = out[0];
    stderrPipe_ = err[0];
    // The read ends must not block: the loops in drainOutput end when a read finds the pipe empty.
    fcntl(stdoutPipe_, F_SETFL, O_NONBLOCK);
    fcntl(stderrPipe_, F_SETFL, O_NONBLOCK);
    outputThread_ = std::thread([this] { forwardOutput(); });
    return true;
}

// One read of what the pipe holds; false when it held nothing (or has ended).
bool Channel::drainOnce(int fd, OutputText& text, const char* category) {
    char chunk[65536];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    const QString output = text.take(std::string(chunk, static_cast<size_t>(got)), false);
    // The text is empty when the chunk held just the start of a sequence; the result is still
    // true, as bytes were read.
    if (!output.isEmpty()) event("output", QJsonObject{{"category", category}, {"output", output}});
    return true;
}

void Channel::forwardOutput() {
    for (;;) {
        pollfd ready[3] = {
            {stdoutPipe_, POLLIN, 0}, {stderrPipe_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(ready, 3, -1) < 0 && errno != EINTR) return;
        if (ready[2].revents != 0) return;
        // Locked only after poll, so that waiting here does not keep drainOutput out. If that has
        // emptied the pipe meanwhile, the read returns at once.
        const std::lock_guard<std::mutex> lock(outputMutex_);
        if (ready[0].revents != 0) drainOnce(stdoutPipe_, stdoutText_, "stdout");
        if (ready[1].revents != 0) drainOnce(stderrPipe_, stderrText_, "stderr");
    }
}

void Channel::drainOutput() {
    if (stdoutPipe_ < 0) return;
    // Flushed before the lock is taken: a flush into a full pipe waits for forwardOutput to make
    // room, which needs the same lock.
    std::fflush(stdout);
    std::fflush(stderr);
    const std::lock_guard<std::mutex> lock(outputMutex_);
    while (drainOnce(stdoutPipe_, stdoutText_, "stdout")) {
    }
    while (drainOnce(stderrPipe_, stderrText_, "stderr")) {
    }
}

void Channel::closeOutput() {
    if (stdoutPipe_ < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        close(nowhere);
    }
    const char stop = 1;
    // The byte ends forwardOutput's poll, and after the join no other thread uses the decoders.
    if (::write(stopPipe_[1], &stop, 1) == 1 && outputThread_.joinable()) outputThread_.join();
    drainOutput();
    for (auto* text : {&stdoutText_, &stderrText_}) {
        // With last set, a sequence that was still waiting for its end comes out byte by byte.
        const QString rest = text->take(std::string(), true);
        if (!rest.isEmpty()) {
            event("output", QJsonObject{{"category", text == &stdoutText_ ? "stdout" : "stderr"},
                                        {"output", rest}});
        }
    }
    stdoutPipe_ = -1;
}

}  // namespace zoq::dap
