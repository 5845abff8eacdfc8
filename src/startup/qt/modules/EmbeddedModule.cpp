#include "startup/qt/modules/EmbeddedModule.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Older C library headers do not name it yet; the kernel's value.
#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace zoq {

namespace {

// Asked for as executable, so that a system whose memory files are sealed against execution by
// default still loads the module; a kernel older than that flag refuses it, and then the plain
// memory file it knows is made.
int executableMemoryFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC | MFD_EXEC);
    if (fd >= 0 || errno != EINVAL) return fd;
    return memfd_create(name, MFD_CLOEXEC);
}

bool writeAll(int fd, const unsigned char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

// The memory file stays open for the life of the process: the loader knows a loaded module by
// its path, and a second module loaded through a reused descriptor number would be taken for
// the first.
void* loadModuleEntry(const char* name, ModuleImage image, const char* entry, std::string& error) {
    const int fd = executableMemoryFile(name);
    if (fd < 0) {
        error = systemError("cannot make a memory file");
        return nullptr;
    }
    if (!writeAll(fd, image.bytes, image.size)) {
        error = systemError("cannot write the module");
        close(fd);
        return nullptr;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "the module cannot be loaded";
        close(fd);
        return nullptr;
    }
    void* address = dlsym(handle, entry);
    if (!address) error = std::string("the module has no entry ") + entry;
    return address;
}

}  // namespace zoq
