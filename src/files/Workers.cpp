/*
 * Reads whole files and opens numbered ones for scripts, both by host-form paths. Failures take
 * different roads: a failed stat raises a fault, a failed open or read gives an empty string after
 * a message box, and a bad mode or failed numbered open is reported and gives 0. Both workers use
 * rt.files: one flushes it, the other opens through it.
 */
#include "files/Workers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "files/FileFaults.h"
#include "files/Paths.h"
#include "terminal/Frontend.h"

namespace zoq {

namespace {

std::optional<FileMode> modeOf(const std::string& letter) {
    if (letter == "w") return FileMode::Output;
    if (letter == "r") return FileMode::Input;
    if (letter == "a") return FileMode::Append;
    if (letter == "b") return FileMode::Binary;
    return std::nullopt;
}

std::string failedRead(Runtime& rt, const char* what) {
    if (rt.frontend) rt.frontend->messageBox(what, rt.applicationTitle, BoxIcon::Critical);
    return std::string();
}

// Reads exactly `length` bytes; false when the file delivers fewer or the read fails.
bool readExactly(int descriptor, std::string& bytes, size_t length) {
    bytes.resize(length);
    size_t have = 0;
    while (have < length) {
        const ssize_t got = ::read(descriptor, bytes.data() + have, length - have);
        // An interrupted read delivered nothing but is no failure, so it is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        have += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

std::string ReadWholeFile(Runtime& rt, const std::string& scriptPath) {
    const std::string path = HostPath(scriptPath);
    checkPath(path);
    // Text the script wrote may still be buffered; it must reach the file before the size is
    // taken.
    rt.files.flushAll();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) raiseFileSystemFault(errno, kFileNotFound);
    // The size is fixed here: bytes appended later are not read, and a file that shrinks meanwhile
    // gives the read error.
    const auto length = static_cast<size_t>(info.st_size);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return failedRead(rt, "Open Error!");
    // A folder can be opened read-only without an error, so it is turned away here.
    if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        return failedRead(rt, "Open Error!");
    }
    std::string bytes;
    const bool whole = readExactly(descriptor, bytes, length);
    ::close(descriptor);
    if (!whole) return failedRead(rt, "Read Error!");
    return bytes;
}

int16_t OpenScriptFile(Runtime& rt, const std::string& path, const std::string& mode) {
    const std::optional<FileMode> fileMode = modeOf(mode);
    if (!fileMode) {
        ReportError(rt, kind::Syntax, "Invalid file mode: " + mode, rt.ScanPosition);
        return 0;
    }
    std::string failure;
    const int16_t number = rt.files.open(HostPath(path), *fileMode, failure);
    // The report shows the path as the script wrote it.
    if (number == 0)
        ReportError(rt, kind::RunTime, "Error opening '" + path + "': " + failure, rt.ScanPosition);
    return number;
}

}  // namespace zoq
