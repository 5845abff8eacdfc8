#include "files/OpenFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "files/FileFaults.h"

namespace zoq {

namespace {

constexpr size_t kChunk = 256 * 1024;
// What a script writes reaches the file at least this often while it keeps writing, so that
// another program that follows the file sees it grow.
constexpr auto kFlushInterval = std::chrono::seconds(1);

bool writeAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(descriptor, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}

}  // namespace

OpenFile::OpenFile(int descriptor, FileMode mode, int64_t start, FileIdentity identity,
                   std::string path)
    : descriptor_(descriptor),
      mode_(mode),
      position_(start),
      identity_(identity),
      path_(std::move(path)) {}

OpenFile::~OpenFile() {
    if (descriptor_ >= 0) close();
}

// Long texts go straight to the file after what is buffered, so a line is never copied twice.
// A write that failed while nobody was writing (the flush of a waiting program) is reported here.
void OpenFile::writeLine(const std::string& text) {
    if (failedWith_ != 0) raiseFailure();
    if (text.size() >= kChunk) {
        if (!flush() || !writeAll(descriptor_, text.data(), text.size())) raiseFailure();
    } else {
        writeBuffer_ += text;
    }
    writeBuffer_ += "\r\n";
    position_ += static_cast<int64_t>(text.size()) + 2;
    const bool due = writeBuffer_.size() >= kChunk ||
                     std::chrono::steady_clock::now() - flushedAt_ >= kFlushInterval;
    if (due && !flush()) raiseFailure();
}

void OpenFile::raiseFailure() {
    const int error = failedWith_ != 0 ? failedWith_ : errno;
    failedWith_ = 0;
    raiseFileSystemFault(error, kAccessError);
}

// What the system refuses is dropped and remembered for the next report: it cannot be written
// later either.
bool OpenFile::flush() {
    flushedAt_ = std::chrono::steady_clock::now();
    if (writeBuffer_.empty()) return true;
    const bool written = writeAll(descriptor_, writeBuffer_.data(), writeBuffer_.size());
    if (!written) failedWith_ = errno;
    writeBuffer_.clear();
    errno = failedWith_;
    return written;
}

// False, with errno set, when a write of this file failed and was not reported yet.
bool OpenFile::close() {
    if (descriptor_ < 0) return true;
    flush();
    if (::close(descriptor_) != 0 && failedWith_ == 0) failedWith_ = errno;
    descriptor_ = -1;
    errno = std::exchange(failedWith_, 0);
    return errno == 0;
}

// Reads the next piece of the file behind what is still untaken.
bool OpenFile::fill() {
    if (next_ > 0) {
        readBuffer_.erase(0, next_);
        next_ = 0;
    }
    const size_t had = readBuffer_.size();
    readBuffer_.resize(had + kChunk);
    ssize_t got;
    do {
        got = ::read(descriptor_, readBuffer_.data() + had, kChunk);
    } while (got < 0 && errno == EINTR);
    readBuffer_.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
    return got > 0;
}

bool OpenFile::ensure(size_t count) {
    while (readBuffer_.size() - next_ < count) {
        if (!fill()) return false;
    }
    return true;
}

int OpenFile::peek() {
    return ensure(1) ? static_cast<unsigned char>(readBuffer_[next_]) : -1;
}

void OpenFile::skip(size_t count) {
    next_ += count;
    position_ += static_cast<int64_t>(count);
}

// Appends bytes up to (not including) the first of `stops`, or to the end of the file.
void OpenFile::takeUntil(std::string& out, const char* stops) {
    for (;;) {
        const size_t stop = readBuffer_.find_first_of(stops, next_);
        const size_t end = stop == std::string::npos ? readBuffer_.size() : stop;
        out.append(readBuffer_, next_, end - next_);
        skip(end - next_);
        if (stop != std::string::npos || !fill()) return;
    }
}

void OpenFile::skipLineEnd() {
    const int c = peek();
    if (c == '\r') {
        skip(1);
        if (peek() == '\n') skip(1);
    } else if (c == '\n') {
        skip(1);
    }
}

bool OpenFile::readLine(std::string& line) {
    if (atEnd()) return false;
    line.clear();
    takeUntil(line, "\r\n");
    skipLineEnd();
    return true;
}

// After an item, the comma or line end that ends it is consumed.
bool OpenFile::readItem(std::string& item) {
    if (atEnd()) return false;
    item.clear();
    while (isBlank(peek()))
        skip(1);
    if (peek() == '"') {
        skip(1);
        takeUntil(item, "\"");
        if (peek() == '"') skip(1);
        while (isBlank(peek()))
            skip(1);
    } else {
        takeUntil(item, ",\r\n");
        while (!item.empty() && isBlank(item.back()))
            item.pop_back();
    }
    if (peek() == ',') {
        skip(1);
    } else {
        skipLineEnd();
    }
    return true;
}

std::string OpenFile::readBytes(size_t count) {
    std::string bytes;
    while (bytes.size() < count && ensure(1)) {
        const size_t take = std::min(count - bytes.size(), readBuffer_.size() - next_);
        bytes.append(readBuffer_, next_, take);
        skip(take);
    }
    return bytes;
}

bool OpenFile::atEnd() {
    if (mode_ == FileMode::Output || mode_ == FileMode::Append) return true;
    return !ensure(1);
}

int64_t OpenFile::length() {
    if (!flush() || failedWith_ != 0) raiseFailure();
    struct stat info {};
    if (fstat(descriptor_, &info) != 0) raiseFileSystemFault(errno, kAccessError);
    return static_cast<int64_t>(info.st_size);
}

}  // namespace zoq
