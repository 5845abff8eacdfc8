// The numbered files of a run: numbers 1 to 255, global to the script, each bound from its open
// to its close or to the end of the program, which flushes and closes every file still open. A
// file is open once: the same file on disk (by device and inode) under a second number is
// refused; devices such as /dev/null may be open under several numbers.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/OpenFile.h"

namespace zoq {

// A file whose last bytes the system refused when it was closed at the end of the program.
struct UnwrittenFile {
    std::string path;    // as it was opened
    std::string reason;  // the fault's description, such as "Disk full"
};

class FileTable {
  public:
    static constexpr int16_t kHighest = 255;

    // Opens the file at `path` (a host path) in `mode` under the lowest free number and returns
    // the number; 0 when the open fails, with the reason in `failure`. Nothing is emptied or
    // created when the open is refused.
    int16_t open(const std::string& path, FileMode mode, std::string& failure);
    // The open file under `number`; a number that is not open is a fault.
    OpenFile& at(int16_t number);
    // Flushes and closes the file and frees its number; a number that is not open is a fault.
    void close(int16_t number);
    // Whether the file with this identity is open under some number.
    bool holds(FileIdentity identity) const;
    // Whether the file at `path` is open under some number.
    bool holdsPath(const std::string& path) const;
    // Writes every file's buffer to the system, so that others see what the script wrote.
    void flushAll();
    // Flushes and closes every open file (the end of the program); the files whose writing or
    // closing failed, lowest number first.
    [[nodiscard]] std::vector<UnwrittenFile> closeAll();
    int16_t lowestFree() const;

  private:
    std::string refusalBefore(const std::string& path) const;
    std::string refusalAfter(int descriptor, FileMode mode, const std::string& path,
                             struct stat& info) const;

    std::array<std::unique_ptr<OpenFile>, kHighest + 1> slots_;  // slot 0 is never used
};

}  // namespace zoq
