/*
 * Finds a drive by its name in /dev and moves its tray with one ioctl on a descriptor opened just
 * for that. No drive is an empty path, which MoveCdTray turns into false, so the two calls chain
 * without a check.
 */
#include "host/CdTray.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace zoq {

namespace {

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// sr0, sr1, ... sr10 in the order of their numbers.
bool byNumber(const std::string& a, const std::string& b) {
    // A shorter name sorts first, so sr2 comes before sr10, which plain text order would reverse.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

std::string FindCdDevice() {
    if (exists("/dev/cdrom")) return "/dev/cdrom";
    std::vector<std::string> drives;
    if (DIR* dev = opendir("/dev")) {
        while (const dirent* entry = readdir(dev)) {
            const std::string name = entry->d_name;
            if (name.size() > 2 && name.compare(0, 2, "sr") == 0) drives.push_back(name);
        }
        closedir(dev);
    }
    if (drives.empty()) return std::string();
    return "/dev/" + *std::min_element(drives.begin(), drives.end(), byNumber);
}

bool MoveCdTray(const std::string& device, CdTray direction) {
    if (device.empty()) return false;
    // O_NONBLOCK lets the drive open with no disc in it.
    const int drive = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (drive < 0) return false;
    const int done = ioctl(drive, direction == CdTray::Open ? CDROMEJECT : CDROMCLOSETRAY, 0);
    ::close(drive);
    return done == 0;
}

}  // namespace zoq
