/*
 * Replaces a file in one step: the bytes fill a hidden sibling made by mkstemp, which is then
 * renamed over the target. While the sibling exists, pendingPath tells the signal handler what to
 * delete, so guardPending runs before the name is stored and releasePending on each way out.
 * WriteApplication does not call RefuseOutput; a caller has to ask it first.
 */
#include "startup/AppWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zoq {

namespace {

// stat follows links, so a link to an input counts as that input. A target that does not exist yet
// gives false and passes.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat x, y;
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

// The temporary file while it exists, for the signal handler.
char pendingPath[4096];

// Raising the signal again under its default action lets the parent process see which signal ended
// this one.
void removePending(int signal) {
    if (pendingPath[0] != '\0') unlink(pendingPath);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void guardPending() {
    pendingPath[0] = '\0';
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
        signal(s, removePending);
}

void releasePending() {
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
        signal(s, SIG_DFL);
    pendingPath[0] = '\0';
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string RefuseOutput(const std::string& app, const std::string& script,
                         const std::string& host) {
    if (sameFile(app, script)) return "it is the script itself";
    if (sameFile(app, host)) return "it is the host program itself";
    struct stat info;
    if (stat(app.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "it is a folder";
    return std::string();
}

bool WriteApplication(const std::string& app, const std::string& bytes, std::string& error) {
    std::string temporary = folderOf(app) + "/." + nameOf(app) + ".XXXXXX";
    guardPending();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        releasePending();
        return false;
    }
    std::strncpy(pendingPath, temporary.c_str(), sizeof pendingPath - 1);
    // mkstemp gives the owner alone access, hence fchmod. fsync precedes the rename so that a
    // crash cannot leave the new name on unwritten data.
    bool done = writeAll(fd, bytes) && fchmod(fd, 0755) == 0 && fsync(fd) == 0;
    // close stands first in the condition so that it runs even after a failed step.
    done = close(fd) == 0 && done;
    done = done && rename(temporary.c_str(), app.c_str()) == 0;
    if (!done) {
        error = std::strerror(errno);
        unlink(temporary.c_str());
    }
    releasePending();
    return done;
}

}  // namespace zoq
