// Script recursion nests the interpreter as deep as the script's calls go (hundreds of thousands
// of levels), far beyond the few megabytes of a process's main stack. The whole run therefore
// happens on a stack of its own, reserved once and committed only as it is touched; the calls
// count their room on it (functions/StackRoom.h).
#pragma once

#include <cstddef>
#include <functional>

namespace zoq {

inline constexpr size_t kRunStackBytes = size_t{1} << 30;

// Runs body on a stack of the given size on this same thread and returns its result.
int runOnLargeStack(const std::function<int()>& body, size_t bytes = kRunStackBytes);

}  // namespace zoq
