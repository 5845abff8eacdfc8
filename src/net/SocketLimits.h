// How much an instance holds for a peer that does not read what the script sends. Unsent bytes
// wait in the instance's backlog; past the bound the instance stops reading, so that TCP holds its
// peer back, and a backlog that stands still for the drain timeout, or a send that finds four
// times the bound waiting, cuts the connection with the error 10055. Both are settings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zoq {

class SettingsStore;

struct SocketLimits {
    static constexpr size_t kDefaultBacklog = size_t{4} << 20;
    static constexpr int32_t kDefaultDrainMilliseconds = 30000;
    // Past this many unsent bytes the instance stops reading until half of them have gone out.
    size_t backlog = kDefaultBacklog;
    // How long a backlog past the bound may go without a byte going out.
    int32_t drainMilliseconds = kDefaultDrainMilliseconds;

    // A send that finds more than this waiting gives up on the peer.
    size_t hardCap() const { return 4 * backlog; }
};

// The limits the settings give; a setting that is missing or no valid value keeps its default.
SocketLimits ReadSocketLimits(const SettingsStore* settings);

}  // namespace zoq
