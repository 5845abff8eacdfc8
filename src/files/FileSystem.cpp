/*
 * Finds, measures, creates, copies, renames and deletes files through POSIX calls. Lookups go
 * through listMatches, where a path that is invalid, refused or unreadable simply matches nothing;
 * the other operations start with checkPath and raise a fault on failure. Copied data is first
 * completed under a temporary name in the destination folder and only then given its final name,
 * so no half-written file appears there. RenameNoReplace lets the system refuse a taken name and
 * falls back to moveAcross or renameWithoutNoReplace when it cannot.
 */
#include "files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "files/Confinement.h"
#include "files/FileFaults.h"
#include "files/Paths.h"

namespace zoq {

namespace {

enum class Kind { Missing, File, Folder };

// A link that leads nowhere is still an entry of its folder, and a file of it.
Kind kindOf(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a folder is a Folder; whatever is not a directory, devices
    // included, is a File.
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::File;
    if (lstat(path.c_str(), &info) == 0) return Kind::File;
    return Kind::Missing;
}

// withFolders adds folders to the files; it does not leave the files out.
bool counts(Kind kind, bool withFolders) {
    return kind == Kind::File || (withFolders && kind == Kind::Folder);
}

std::string entryPath(const std::string& pattern, const PatternParts& parts,
                      const std::string& name) {
    // A pattern without a slash yields bare names. The root is handled apart so that the result is
    // "/etc", not "//etc".
    if (pattern.find('/') == std::string::npos) return name;
    return parts.folder == "/" ? "/" + name : parts.folder + "/" + name;
}

std::vector<std::string> listMatches(const std::string& pattern, bool withFolders) {
    std::vector<std::string> found;
    if (!ValidPath(pattern)) return found;
    if (!HasWildcards(pattern)) {
        if (!pattern.empty() && PathAllowed(pattern) && counts(kindOf(pattern), withFolders)) found.push_back(pattern);
        return found;
    }
    const PatternParts parts = SplitPattern(pattern);
    if (!PathAllowed(parts.folder)) return found;
    DIR* folder = opendir(parts.folder.c_str());
    if (!folder) return found;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !WildcardMatch(parts.name, name)) continue;
        const std::string path = entryPath(pattern, parts, name);
        // The folder was allowed, but an entry in it may be a link that leads elsewhere, so each
        // path is checked again.
        if (PathAllowed(path) && counts(kindOf(path), withFolders)) found.push_back(path);
    }
    closedir(folder);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// "a.txt" gives ".", "/a.txt" gives "/", and "/tmp/a.txt" gives "/tmp".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Closes the descriptor and removes the unfinished copy when the copy fails.
struct PartialCopy {
    std::string path;
    int descriptor = -1;
    ~PartialCopy() {
        if (descriptor >= 0) ::close(descriptor);
        if (!path.empty()) unlink(path.c_str());
    }
};

[[noreturn]] void copyFault() {
    // errno is read before the throw, because unwinding runs ~PartialCopy, whose close and unlink
    // may change it.
    raiseFileSystemFault(errno, kAccessError);
}

bool copyBytes(int from, int to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file and means success; a negative count is a read error.
        if (got <= 0) return got == 0;
        const char* data = buffer.data();
        while (got > 0) {
            const ssize_t put = ::write(to, data, static_cast<size_t>(got));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            // write may accept less than offered: of 1000 bytes with 600 taken, the next round
            // offers the remaining 400.
            data += put;
            got -= put;
        }
    }
}

struct Source {
    int descriptor = -1;
    ~Source() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

// A complete copy of `from` in the folder `folder` under a name of its own; `copy.path` names it.
void copyIntoFolder(const std::string& from, const std::string& folder, PartialCopy& copy) {
    Source source;
    source.descriptor = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source.descriptor < 0) raiseFileSystemFault(errno, kFileNotFound);
    struct stat info {};
    if (fstat(source.descriptor, &info) != 0) raiseFileSystemFault(errno, kAccessError);
    // Opening a folder read-only succeeds, so it has to be refused here, before a temporary file
    // is made.
    if (S_ISDIR(info.st_mode)) raiseFileSystemFault(EISDIR, kAccessError);
    // Lying in the destination folder, the copy can normally be renamed or linked into place
    // without crossing file systems. mkostemp writes the chosen name over the X's.
    std::string name = folder + "/.copy-XXXXXX";
    copy.descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (copy.descriptor < 0) raiseFileSystemFault(errno, kPathNotFound);
    // Set only once the file exists, so a failed mkostemp leaves the destructor nothing to unlink.
    copy.path = name;
    if (!copyBytes(source.descriptor, copy.descriptor)) copyFault();
    // mkostemp creates the file for its owner alone. The mask drops the file type and keeps the
    // permission bits: 0100644 becomes 0644.
    if (fchmod(copy.descriptor, info.st_mode & 07777) != 0) copyFault();
    // The field is reset first so that the destructor cannot close the descriptor a second time;
    // the result counts because close may report a delayed write error.
    const int descriptor = std::exchange(copy.descriptor, -1);
    if (::close(descriptor) != 0) copyFault();
}

// Across file systems a file moves as a copy that takes the new name only when the name is free.
void moveAcross(const std::string& from, const std::string& to) {
    if (kindOf(from) == Kind::Folder) raiseFileSystemFault(EXDEV, kAccessError);
    PartialCopy copy;
    copyIntoFolder(from, folderOf(to), copy);
    // link fails when the new name exists, where rename would replace it. The temporary name goes
    // away with `copy`, and the data stays under the new one.
    if (link(copy.path.c_str(), to.c_str()) != 0) raiseFileSystemFault(errno, kPathNotFound);
    if (unlink(from.c_str()) != 0) {
        // Saved before the new name is taken back, since that unlink may overwrite errno.
        const int error = errno;
        unlink(to.c_str());
        raiseFileSystemFault(error, kFileNotFound);
    }
}

[[noreturn]] void renameFault(int error, const std::string& from) {
    // ENOENT does not tell which side is missing, so the source is looked up to choose the
    // description.
    raiseFileSystemFault(error, kindOf(from) == Kind::Missing ? kFileNotFound : kPathNotFound);
}

// For file systems that cannot refuse an existing name in the rename itself: a file gets its new
// name as a second link, a folder only after the name was found free.
void renameWithoutNoReplace(const std::string& from, const std::string& to) {
    const Kind kind = kindOf(from);
    if (kind == Kind::Missing) raiseFileSystemFault(ENOENT, kFileNotFound);
    // When link fails, for a taken name or for want of link support, the file goes on to the check
    // and rename below.
    if (kind == Kind::File && link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return;
    }
    struct stat info {};
    // lstat also finds a link that leads nowhere, which counts as a taken name.
    if (lstat(to.c_str(), &info) == 0) raiseFileSystemFault(EEXIST, kAccessError);
    if (rename(from.c_str(), to.c_str()) != 0) renameFault(errno, from);
}

}  // namespace

bool FileExists(const std::string& pattern) {
    return !listMatches(pattern, false).empty();
}

bool DirExists(const std::string& pattern) {
    return !listMatches(pattern, true).empty();
}

std::vector<std::string> MatchingFiles(const std::string& pattern) {
    return listMatches(pattern, false);
}

int64_t FileLength(const std::string& path) {
    checkPath(path);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) raiseFileSystemFault(errno, kFileNotFound);
    if (S_ISDIR(info.st_mode)) raiseFileSystemFault(EISDIR, kAccessError);
    return static_cast<int64_t>(info.st_size);
}

void MakeFolder(const std::string& path) {
    checkPath(path);
    // The process umask reduces 0777. A missing parent folder gives "Path not found".
    if (mkdir(path.c_str(), 0777) != 0) raiseFileSystemFault(errno, kPathNotFound);
}

void CopyFileReplacing(const std::string& from, const std::string& to) {
    checkPath(from);
    checkPath(to);
    if (kindOf(to) == Kind::Folder) raiseFileSystemFault(EISDIR, kAccessError);
    PartialCopy copy;
    copyIntoFolder(from, folderOf(to), copy);
    if (rename(copy.path.c_str(), to.c_str()) != 0) copyFault();
    // The temporary name is gone after the rename; an empty path tells the destructor to remove
    // nothing.
    copy.path.clear();
}

void RenameNoReplace(const std::string& from, const std::string& to) {
    checkPath(from);
    checkPath(to);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    const int error = errno;
    if (error == EXDEV) return moveAcross(from, to);
    // EINVAL can mean that the file system does not support the flag, ENOSYS that the kernel lacks
    // the call.
    if (error == EINVAL || error == ENOSYS) return renameWithoutNoReplace(from, to);
    renameFault(error, from);
}

void DeleteFile(const std::string& path) {
    checkPath(path);
    // unlink removes a link itself, not the file it leads to.
    if (unlink(path.c_str()) != 0) raiseFileSystemFault(errno, kFileNotFound);
}

}  // namespace zoq
