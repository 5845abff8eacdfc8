/*
 * Turns failed file operations into Fault exceptions with a small set of fixed descriptions.
 * checkPath judges a path before the system sees it; raiseFileSystemFault reports an errno, with
 * FileSystemFaultText choosing the words.
 */
#include "files/FileFaults.h"

#include <cerrno>

#include "Fault.h"
#include "files/Confinement.h"
#include "files/Paths.h"

namespace zoq {

void raiseBadFileNumber() {
    throw Fault("Bad file number");
}
void raiseBadFileMode() {
    throw Fault("Bad file mode");
}
void raiseInputPastEnd() {
    throw Fault("Input past end of file");
}
void raiseFileAlreadyOpen() {
    throw Fault("File already open");
}
void raiseBadFileName() {
    throw Fault("Bad file name");
}
void checkPath(const std::string& path) {
    if (!ValidPath(path)) raiseBadFileName();
    // Comes after the NUL check because PathAllowed passes c_str() to the system, which would
    // judge only the part before a NUL.
    if (!PathAllowed(path)) raiseFileSystemFault(EACCES, kAccessError);
}

std::string FileSystemFaultText(int error, const char* missing) {
    switch (error) {
        case ENOENT:
            return missing;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
        case ETXTBSY:
            return "Permission denied";
        case EEXIST:
        case ENOTEMPTY:
            return "File already exists";
        case ENOSPC:
        case EDQUOT:
            return "Disk full";
        case EIO:
            return "Device I/O error";
        // EISDIR and EXDEV, which FileSystem.cpp raises itself for folders, end up here.
        default:
            return kAccessError;
    }
}

void raiseFileSystemFault(int error, const char* missing) {
    throw Fault(FileSystemFaultText(error, missing));
}

}  // namespace zoq
