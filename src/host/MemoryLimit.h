// A bound on the memory a run may hold. Nothing else stops a script whose text or array grows
// without end before the kernel's out-of-memory killer ends the whole host. The core replaces the
// global allocation functions (MemoryLimit.cpp): every allocation is counted, and one that would
// pass the limit, or that the system refuses (an address-space limit), throws OutOfMemory, a
// Fault, which the statement or expression that grew reports through the normal error path as
// "Out of memory". Without a limit nothing but the count changes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "Fault.h"

namespace zoq {

class OutOfMemory : public Fault {
  public:
    OutOfMemory() : Fault("Out of memory") {}
};

// The limit in bytes (0: none, the start) and the bytes the process holds in allocated blocks.
void SetMemoryLimit(size_t bytes);
size_t MemoryLimit();
size_t MemoryInUse();

// While one lives, the limit is set aside on this thread: undoing that must not fail halfway (a
// call's frame popped while a fault unwinds through it) takes the little it needs even when a
// script's growth holds all the memory the limit allows.
class LimitSetAside {
  public:
    LimitSetAside();
    ~LimitSetAside();
    LimitSetAside(const LimitSetAside&) = delete;
    LimitSetAside& operator=(const LimitSetAside&) = delete;

  private:
    bool was_;
};

// While one lives, the limit stands at least `bytes` above what was in use when it began: an
// error's report and the script's error handler run even when a script's growth holds all that
// the limit allows, while a handler that grows without end still meets the limit.
class MemoryHeadroom {
  public:
    explicit MemoryHeadroom(size_t bytes);
    ~MemoryHeadroom();
    MemoryHeadroom(const MemoryHeadroom&) = delete;
    MemoryHeadroom& operator=(const MemoryHeadroom&) = delete;

  private:
    size_t was_;
};

// A size such as "512M", "2G", "65536" or "100K" (binary units, case ignored); none when the
// text is no such size.
std::optional<size_t> ParseMemorySize(const std::string& text);
// The default limit: a quarter of the physical memory.
size_t DefaultMemoryLimit();

}  // namespace zoq
