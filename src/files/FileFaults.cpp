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
    if (!PathAllowed(path)) raiseFileSystemFault(EACCES, kAccessError);
}

void raiseFileSystemFault(int error, const char* missing) {
    switch (error) {
        case ENOENT:
            throw Fault(missing);
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            throw Fault(kPathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
        case ETXTBSY:
            throw Fault("Permission denied");
        case EEXIST:
        case ENOTEMPTY:
            throw Fault("File already exists");
        case ENOSPC:
        case EDQUOT:
            throw Fault("Disk full");
        case EIO:
            throw Fault("Device I/O error");
        default:
            throw Fault(kAccessError);
    }
}

}  // namespace zoq
