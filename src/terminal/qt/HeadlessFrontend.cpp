#include "terminal/qt/HeadlessFrontend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "startup/qt/EndSignals.h"
#include "terminal/qt/Frontends.h"

namespace zoq {

namespace {

constexpr int kStdin = 0;
constexpr char kBackspace = 8;

bool writeBytes(std::FILE* stream, const std::string& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    return std::fflush(stream) == 0 && written;
}

}  // namespace

HeadlessFrontend::HeadlessFrontend(Runtime& rt) : rt_(rt) {
    struct stat info {};
    if (fstat(kStdin, &info) != 0) {
        atEnd_ = true;
        return;
    }
    echoInput_ = !isatty(kStdin);
    pollable_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode);
    if (!pollable_) return;
    notifier_ = std::make_unique<QSocketNotifier>(kStdin, QSocketNotifier::Read);
    notifier_->setEnabled(false);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_,
                     [this] { onReadable(); });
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
    QCoreApplication::processEvents();
}

void HeadlessFrontend::waitForEvents(int maxMilliseconds) {
    armKeyWait();
    if (maxMilliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(maxMilliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// pak; sets WaitingForKey and then pumps events; a line from stdin is the key that clears it.
void HeadlessFrontend::armKeyWait() {
    if (rt_.WaitingForKey && want_ == Want::Nothing) startReading(Want::AnyKey);
}

// The reading itself happens inside the event loop, where the waiting statement pumps.
void HeadlessFrontend::startReading(Want want) {
    want_ = want;
    QTimer::singleShot(0, &context_, [this] { serve(); });
}

void HeadlessFrontend::serve() {
    if (notifier_) notifier_->setEnabled(false);
    while (want_ != Want::Nothing && !deliver()) {
        if (atEnd_) {
            endOfInput();
            return;
        }
        if (pollable_) {
            notifier_->setEnabled(true);
            return;
        }
        if (readMore() == Read::End) atEnd_ = true;
    }
}

void HeadlessFrontend::onReadable() {
    if (readMore() == Read::End) atEnd_ = true;
    serve();
}

HeadlessFrontend::Read HeadlessFrontend::readMore() {
    char chunk[4096];
    ssize_t got;
    do {
        got = ::read(kStdin, chunk, byteAtATime_ ? 1 : sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        pending_.append(chunk, static_cast<size_t>(got));
        return Read::Data;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && pollable_) return Read::Again;
    return Read::End;
}

bool HeadlessFrontend::deliver() {
    if (want_ == Want::AnyKey) return deliverAnyKey();
    return rt_.SingleKeyMode ? deliverKey() : deliverLine();
}

// A line feed ends a line and a carriage return before it is dropped; at the end of stdin the
// rest is a line of its own.
bool HeadlessFrontend::takeLine(std::string& line) {
    size_t end = pending_.find('\n');
    if (end == std::string::npos) {
        if (!atEnd_ || pending_.empty()) return false;
        end = pending_.size();
    }
    line = pending_.substr(0, end);
    pending_.erase(0, std::min(end + 1, pending_.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Enter on an empty line is swallowed, as in the window: the input stays open.
bool HeadlessFrontend::deliverLine() {
    std::string line;
    while (takeLine(line)) {
        if (line.empty()) continue;
        finishInput(line, rt_.PasswordMode ? std::string(line.size(), '*') : line);
        return true;
    }
    return false;
}

// getch takes the next byte that is no line break or backspace; the key is not shown.
bool HeadlessFrontend::deliverKey() {
    size_t at = pending_.find_first_not_of(std::string("\r\n") + kBackspace);
    if (at == std::string::npos) {
        pending_.clear();
        return false;
    }
    std::string key = pending_.substr(at, 1);
    pending_.erase(0, at + 1);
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

// What the line editor does when the line is complete: the buffer holds it, the text shows it
// and the text box is locked again, which ends the waiting statement.
void HeadlessFrontend::finishInput(const std::string& typed, const std::string& shown) {
    rt_.InputBuffer += typed;
    rt_.InputLength = static_cast<int16_t>(std::min<size_t>(rt_.InputBuffer.size(), 32767));
    silent_ = !echoInput_;
    append(shown);
    silent_ = false;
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

std::unique_ptr<Frontend> makeHeadlessFrontend(Runtime& rt) {
    return std::make_unique<HeadlessFrontend>(rt);
}

}  // namespace zoq
