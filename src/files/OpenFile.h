// One file a script holds open under a number, with its own buffers: lines and items are read
// from a read buffer, lines are written into a write buffer that goes to the file when it is full,
// when a second has passed since it last went, and when the file is flushed or closed. The position
// is the byte offset the script has reached: what it has read, or what it has written (after the
// file's old length in append mode).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zoq {

// The mode letters "w", "r", "a" and "b".
enum class FileMode { Output, Input, Append, Binary };

// The file's identity on the system: the same file under two names has the same one.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class OpenFile {
  public:
    // Takes over the open descriptor of the file opened as `path`; `start` is the position the
    // file begins at.
    OpenFile(int descriptor, FileMode mode, int64_t start, FileIdentity identity, std::string path);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    FileMode mode() const { return mode_; }
    FileIdentity identity() const { return identity_; }
    const std::string& path() const { return path_; }
    int64_t position() const { return position_; }

    // The text and a CR LF pair; a failing write is a fault.
    void writeLine(const std::string& text);
    // The next line without its line end (CR, LF or CR LF); false when the position is at the end.
    bool readLine(std::string& line);
    // The next item: leading blanks skipped; a quoted item runs to the next quote, any other to
    // the next comma or line end, without its trailing blanks. False at the end.
    bool readItem(std::string& item);
    // Up to `count` bytes from the position; fewer (or none) when the file ends first.
    std::string readBytes(size_t count);
    // Whether nothing is left to read; a file that is written is always at its end.
    bool atEnd();
    // The file's length on disk, with everything written so far.
    int64_t length();

    // Writes what the write buffer holds; false (errno set) when the system refuses. The failure
    // is also kept for the next write, length or close, which report it as a fault.
    bool flush();
    // Flushes and closes; false when either failed. The descriptor is gone afterwards.
    bool close();

  private:
    [[noreturn]] void raiseFailure();
    bool fill();
    bool ensure(size_t count);
    int peek();
    void skip(size_t count);
    void takeUntil(std::string& out, const char* stops);
    void skipLineEnd();

    int descriptor_;
    FileMode mode_;
    int64_t position_;
    FileIdentity identity_;
    std::string path_;
    std::string readBuffer_;  // bytes read from the file; [next_, end) not yet taken
    size_t next_ = 0;
    std::string writeBuffer_;  // written by the script, not yet by the system
    std::chrono::steady_clock::time_point flushedAt_ = std::chrono::steady_clock::now();
    int failedWith_ = 0;  // errno of a write that failed and has not been reported
};

}  // namespace zoq
