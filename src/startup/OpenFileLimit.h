// A server holds a descriptor for each of its clients, and the usual soft limit of open files
// (1 024) would turn away the thousand-and-first. The run starts with the soft limit raised to
// the hard limit, which the system allows any process.
#pragma once

#include <cstdint>

namespace zoq {

// Raises the soft limit of open files to the hard one; returns the soft limit in force after it.
uint64_t RaiseOpenFileLimit();

}  // namespace zoq
