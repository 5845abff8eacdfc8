/*
 * Looks the drive up again for each tray call, and reports headless opens as text.
 */
#include "host/HostServices.h"

#include <cstdio>

#include "host/CdTray.h"

namespace zoq {

void HostServices::OpenCdDoor() {
    MoveCdTray(FindCdDevice(), CdTray::Open);
}

void HostServices::CloseCdDoor() {
    MoveCdTray(FindCdDevice(), CdTray::Close);
}

void HeadlessHostServices::OpenDocument(const std::string& target) {
    // Flushed first so that earlier output precedes this line where both streams share a
    // destination.
    std::fflush(stdout);
    const std::string line = "open: " + target + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace zoq
