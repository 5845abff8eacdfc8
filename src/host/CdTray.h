// The CD drive's tray through the Linux CD-ROM ioctls. The drive is /dev/cdrom, else the first
// /dev/sr*; without one, or when the drive refuses, nothing happens.
#pragma once

#include <string>

namespace zoq {

enum class CdTray { Open, Close };

// The drive's device file; empty when there is none.
std::string FindCdDevice();
// Moves the tray of `device`; false when there is no such drive or it refused.
bool MoveCdTray(const std::string& device, CdTray direction);

}  // namespace zoq
