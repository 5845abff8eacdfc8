/*
 * Keeps the open files in an array whose index is the script's file number, and turns each way an
 * open can fail into a short reason. An open picks no number until the path has passed one round
 * of checks, the system has opened it, and the descriptor has passed a second round; then the slot
 * takes ownership. Lookup by number raises a fault for a free slot, and closing goes through that
 * lookup. Whether a file is already held is decided by device and inode, so two spellings of one
 * path count as the same file.
 */
#include "files/FileTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "files/Confinement.h"
#include "files/FileFaults.h"
#include "files/Paths.h"

namespace zoq {

namespace {

// Output carries no O_TRUNC: emptying waits until the opened descriptor has been compared with the
// files already held.
int openFlags(FileMode mode) {
    switch (mode) {
        case FileMode::Output:
            return O_WRONLY | O_CREAT;
        case FileMode::Input:
            return O_RDONLY;
        case FileMode::Append:
            return O_WRONLY | O_CREAT | O_APPEND;
        case FileMode::Binary:
            break;
    }
    return O_RDWR | O_CREAT;
}

bool folderExists(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash is kept, so "/a.txt" gives "/" and not an empty name; "data/a.txt" gives "data/".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string describe(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
            // ENOENT covers a missing file and a missing folder alike, so the folder is looked up
            // to tell them apart.
            return folderExists(path) ? "the file does not exist" : "the folder does not exist";
        case ENOTDIR:
            return "the folder does not exist";
        case EACCES:
        case EPERM:
        case EROFS:
            return "access is denied";
        case EISDIR:
            return "the path is a folder";
        default:
            break;
    }
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Devices and pipes may be opened under several numbers; only files on disk are open once.
FileIdentity identityOf(const struct stat& info) {
    // The default identity stands for "not comparable": holds() answers false for it.
    if (!S_ISREG(info.st_mode)) return {};
    return {info.st_dev, info.st_ino};
}

}  // namespace

int16_t FileTable::lowestFree() const {
    for (int16_t number = 1; number <= kHighest; ++number) {
        if (!slots_[static_cast<size_t>(number)]) return number;
    }
    return 0;
}

// Why the path cannot be opened at all; empty when it may be tried.
std::string FileTable::refusalBefore(const std::string& path) const {
    if (lowestFree() == 0) return "all 255 file numbers are in use";
    if (path.empty()) return "no file name given";
    if (!ValidPath(path)) return "the name holds a NUL character";
    if (!PathAllowed(path)) return describe(EACCES, path);
    struct stat info {};
    // A failing stat is no refusal here: the file may be about to be created, and otherwise the
    // open itself yields the reason.
    if (stat(path.c_str(), &info) == 0 && holds(identityOf(info)))
        return "the file is already open";
    return std::string();
}

// Why the opened descriptor cannot be kept; empty when it can. "w" empties the file only here.
std::string FileTable::refusalAfter(int descriptor, FileMode mode, const std::string& path,
                                    struct stat& info) const {
    if (fstat(descriptor, &info) != 0) return describe(errno, path);
    if (S_ISDIR(info.st_mode)) return "the path is a folder";
    // Asked again on the descriptor, because the path may have come to name another file since the
    // first check.
    if (holds(identityOf(info))) return "the file is already open";
    if (mode == FileMode::Output && S_ISREG(info.st_mode) && ftruncate(descriptor, 0) != 0)
        return describe(errno, path);
    return std::string();
}

// The file is checked before it is opened and again once it is, so that "w" never empties a
// file the run holds.
int16_t FileTable::open(const std::string& path, FileMode mode, std::string& failure) {
    failure = refusalBefore(path);
    if (!failure.empty()) return 0;
    const int descriptor = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        failure = describe(errno, path);
        return 0;
    }
    struct stat info {};
    failure = refusalAfter(descriptor, mode, path, info);
    // No OpenFile owns the descriptor yet, so it must be closed here or it would leak.
    if (!failure.empty()) {
        ::close(descriptor);
        return 0;
    }
    const int16_t number = lowestFree();
    // The size comes from the fstat in refusalAfter: appending to a file of 120 bytes starts at
    // position 120.
    const int64_t start = mode == FileMode::Append ? static_cast<int64_t>(info.st_size) : 0;
    slots_[static_cast<size_t>(number)] =
        std::make_unique<OpenFile>(descriptor, mode, start, identityOf(info), path);
    return number;
}

OpenFile& FileTable::at(int16_t number) {
    // The range is tested first, since a negative number cast to size_t would index far outside
    // the array.
    if (number < 1 || number > kHighest || !slots_[static_cast<size_t>(number)])
        raiseBadFileNumber();
    return *slots_[static_cast<size_t>(number)];
}

void FileTable::close(int16_t number) {
    OpenFile& file = at(number);
    const bool closed = file.close();
    // The error is copied before the slot is freed, as freeing may change errno. The number is
    // free again even when the fault is raised.
    const int error = errno;
    slots_[static_cast<size_t>(number)].reset();
    if (!closed) raiseFileSystemFault(error, kAccessError);
}

bool FileTable::holds(FileIdentity identity) const {
    if (identity == FileIdentity{}) return false;
    for (const auto& slot : slots_) {
        if (slot && slot->identity() == identity) return true;
    }
    return false;
}

bool FileTable::holdsPath(const std::string& path) const {
    struct stat info {};
    // ValidPath comes first because c_str() would end at a NUL and stat would look up a different,
    // shorter path.
    return ValidPath(path) && stat(path.c_str(), &info) == 0 && holds(identityOf(info));
}

void FileTable::flushAll() {
    for (auto& slot : slots_) {
        // A failed flush is not reported here; the OpenFile remembers it for its next write,
        // length or close.
        if (slot) slot->flush();
    }
}

std::vector<UnwrittenFile> FileTable::closeAll() {
    std::vector<UnwrittenFile> unwritten;
    for (auto& slot : slots_) {
        if (slot && !slot->close())
            unwritten.push_back({slot->path(), FileSystemFaultText(errno, kAccessError)});
        // Freed only now, since the path of a failed file is read from the slot.
        slot.reset();
    }
    return unwritten;
}

}  // namespace zoq
