#include "files/Confinement.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace zoq {

namespace {

struct Hold {
    bool held = false;
    std::string folder;  // resolved; empty while held: inside no folder
};

#ifdef ZOQ_FUZZ
Hold hold{true, std::string()};
#else
Hold hold;
#endif

bool resolve(const std::string& path, std::string& resolved) {
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return false;
    resolved = buffer;
    return true;
}

bool inside(const std::string& resolved) {
    const std::string& root = hold.folder;
    if (root.empty()) return false;
    if (resolved.compare(0, root.size(), root) != 0) return false;
    return resolved.size() == root.size() || root == "/" || resolved[root.size()] == '/';
}

}  // namespace

bool ConfineFilesTo(const std::string& folder) {
    hold.held = true;
    if (!resolve(folder, hold.folder)) hold.folder.clear();
    return !hold.folder.empty();
}

const std::string& ConfinementFolder() {
    return hold.folder;
}

// The folder that holds the last part must resolve inside; so must the last part itself when it
// exists and is a link (a link that leads nowhere is refused), or when it is "." or "..". The
// language makes no links, so a path found inside stays inside while the script acts on it.
bool PathAllowed(const std::string& path) {
    if (!hold.held) return true;
    if (path.empty()) return false;
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string resolved;
    if (last.empty() || last == "." || last == "..")
        return resolve(path, resolved) && inside(resolved);
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (!resolve(folder, resolved) || !inside(resolved)) return false;
    const std::string entry = resolved + "/" + last;
    struct stat info {};
    if (lstat(entry.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    return resolve(entry, resolved) && inside(resolved);
}

}  // namespace zoq
