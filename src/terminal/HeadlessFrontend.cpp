#include "terminal/HeadlessFrontend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "startup/EndSignals.h"

namespace zoq {

namespace {

constexpr int kStdin = 0;
constexpr char kBackspace = 8;

bool writeBytes(std::FILE* stream, const std::string& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    return std::fflush(stream) == 0 && written;
}

}  // namespace

HeadlessFrontend::HeadlessFrontend(Runtime& rt)
    : rt_(rt), self_(std::make_shared<HeadlessFrontend*>(this)) {
    struct stat info {};
    if (fstat(kStdin, &info) != 0) {
        atEnd_ = true;
        return;
    }
    echoInput_ = !isatty(kStdin);
    pollable_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode);
    if (!pollable_) return;
    stdinWatch_ = rt_.events.watch(kStdin, [this] { onReadable(); });
    rt_.events.setEnabled(stdinWatch_, false);
}

HeadlessFrontend::~HeadlessFrontend() {
    if (stdinWatch_ >= 0) rt_.events.remove(stdinWatch_);
}

// When the reader of stdout has gone, nobody will read any more of the text: the program ends
// through its end path, every open file flushed and closed.
void HeadlessFrontend::textChanged(const std::string* appended) {
    if (!appended || silent_) return;
    if (!writeBytes(stdout, *appended) && errno == EPIPE) endProgram(rt_, kOutputClosedStatus);
}

void HeadlessFrontend::messageBox(const std::string& text, const std::string& title,
                                  BoxIcon /*icon*/) {
    std::fflush(stdout);
    writeBytes(stderr, "box: " + title + ": " + text + "\n");
}

void HeadlessFrontend::setLocked(bool locked) {
    Frontend::setLocked(locked);
    if (!locked) {
        startReading(Want::Input);
    } else if (want_ == Want::Input) {
        want_ = Want::Nothing;
    }
}

void HeadlessFrontend::processEvents() {
    armKeyWait();
    rt_.events.processEvents();
}

void HeadlessFrontend::waitForEvents(int maxMilliseconds) {
    armKeyWait();
    rt_.events.waitForEvents(maxMilliseconds);
}

// pak; sets WaitingForKey and then pumps events; a line from stdin is the key that clears it.
void HeadlessFrontend::armKeyWait() {
    if (rt_.WaitingForKey && want_ == Want::Nothing) startReading(Want::AnyKey);
}

// The reading itself happens inside the event loop, where the waiting statement pumps.
void HeadlessFrontend::startReading(Want want) {
    want_ = want;
    rt_.events.post([self = std::weak_ptr<HeadlessFrontend*>(self_)] {
        if (const auto alive = self.lock()) (*alive)->serve();
    });
}

void HeadlessFrontend::serve() {
    if (stdinWatch_ >= 0) rt_.events.setEnabled(stdinWatch_, false);
    while (want_ != Want::Nothing && !deliver()) {
        if (atEnd_) {
            endOfInput();
            return;
        }
        if (pollable_) {
            rt_.events.setEnabled(stdinWatch_, true);
            return;
        }
        if (readMore() == Read::End) atEnd_ = true;
    }
}

void HeadlessFrontend::onReadable() {
    if (readMore() == Read::End) atEnd_ = true;
    serve();
}

// Reads straight into the pending bytes, in large pieces: a line of a hundred megabytes takes a
// few thousand reads.
HeadlessFrontend::Read HeadlessFrontend::readMore() {
    const size_t piece = byteAtATime_ ? 1 : size_t{1} << 16;
    const size_t had = pending_.size();
    // Grown by a quarter at a time, so that a long line holds little more than its own size.
    if (pending_.capacity() < had + piece) pending_.reserve(had + std::max(piece, had / 4));
    pending_.resize(had + piece);
    ssize_t got;
    do {
        got = ::read(kStdin, pending_.data() + had, piece);
    } while (got < 0 && errno == EINTR);
    pending_.resize(had + static_cast<size_t>(got > 0 ? got : 0));
    if (got > 0) return Read::Data;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && pollable_) return Read::Again;
    return Read::End;
}

bool HeadlessFrontend::deliver() {
    if (want_ == Want::AnyKey) return deliverAnyKey();
    return rt_.SingleKeyMode ? deliverKey() : deliverLine();
}

// A line feed ends a line and a carriage return before it is dropped; at the end of stdin the
// rest is a line of its own. The search for the line feed goes on where the last one stopped,
// so a long line costs one pass however many reads it takes, and a line that is all the
// pending bytes is moved out, not copied.
bool HeadlessFrontend::takeLine(std::string& line) {
    size_t end = pending_.find('\n', searched_);
    if (end == std::string::npos) {
        searched_ = pending_.size();
        if (!atEnd_ || pending_.empty()) return false;
        end = pending_.size();
    }
    searched_ = 0;
    if (end + 1 >= pending_.size()) {
        pending_.resize(end);
        line = std::move(pending_);
        pending_ = std::string();
    } else {
        line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Enter on an empty line is swallowed, as in the window: the input stays open.
bool HeadlessFrontend::deliverLine() {
    std::string line;
    while (takeLine(line)) {
        if (line.empty()) continue;
        if (rt_.PasswordMode) {
            finishInput(line, std::string(line.size(), '*'));
        } else {
            finishInput(line, line);
        }
        return true;
    }
    return false;
}

// getch takes the next byte that is no line break or backspace; the key is not shown.
bool HeadlessFrontend::deliverKey() {
    size_t at = pending_.find_first_not_of(std::string("\r\n") + kBackspace);
    if (at == std::string::npos) {
        pending_.clear();
        searched_ = 0;
        return false;
    }
    std::string key = pending_.substr(at, 1);
    pending_.erase(0, at + 1);
    searched_ = 0;
    finishInput(key, std::string());
    return true;
}

bool HeadlessFrontend::deliverAnyKey() {
    std::string line;
    if (!takeLine(line)) return false;
    want_ = Want::Nothing;
    rt_.WaitingForKey = false;
    return true;
}

// What the line editor does when the line is complete: the text shows it, the buffer takes it
// (typed is moved when the buffer is empty) and the text box is locked again, which ends the
// waiting statement.
void HeadlessFrontend::finishInput(std::string& typed, const std::string& shown) {
    silent_ = !echoInput_;
    append(shown);
    silent_ = false;
    if (rt_.InputBuffer.empty()) {
        rt_.InputBuffer = std::move(typed);
    } else {
        rt_.InputBuffer += typed;
    }
    rt_.InputLength = static_cast<int16_t>(std::min<size_t>(rt_.InputBuffer.size(), 32767));
    setLocked(true);
}

// The end of stdin ends an input as closing the window does; pak; goes on. An input that `~main`
// waits for while the program is being closed gets an empty line instead of a second close.
void HeadlessFrontend::endOfInput() {
    Want was = want_;
    want_ = Want::Nothing;
    if (was == Want::AnyKey) {
        rt_.WaitingForKey = false;
        return;
    }
    if (!closeRequested_) {
        closeRequested_ = true;
        requestClose();
    }
    setLocked(true);
}

}  // namespace zoq
