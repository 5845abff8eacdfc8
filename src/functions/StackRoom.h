// A script's calls nest the interpreter's own frames, so a recursion goes as deep as the stack it
// runs on allows. Each call looks at the room left below it first: the call that would come too
// near the stack's end is an overflow fault, reported like any other, never a crash at the end
// of the stack. A report keeps a part of the stack for itself: the error handler's call and the
// dialog run at the deepest call there is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Fault.h"

namespace zoq {

namespace stackroom {
// The lowest address a call may reach: the end of the stack and what a report keeps above it.
// 0 until the stack is known.
constinit inline thread_local uintptr_t lowest = 0;
constinit inline thread_local uintptr_t reportLowest = 0;
// Finds the bounds of the running thread's own stack (when no stack was given).
void findThreadStack();
}  // namespace stackroom

// The stack the script runs on, from its lowest address; every later call on this thread counts
// its room from there.
void UseCallStack(const void* lowest, size_t bytes);

// The overflow fault when a call made here would come too near the stack's end.
[[gnu::always_inline]] inline void CheckStackRoom() {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here < stackroom::lowest) [[unlikely]]
        raiseOverflow();
    if (stackroom::lowest == 0) [[unlikely]]
        stackroom::findThreadStack();
}

// While one lives, calls may use the part of the stack a report keeps.
class ReportStackRoom {
  public:
    ReportStackRoom() : was_(stackroom::lowest) {
        if (stackroom::reportLowest != 0 && stackroom::reportLowest < was_)
            stackroom::lowest = stackroom::reportLowest;
    }
    ~ReportStackRoom() { stackroom::lowest = was_; }
    ReportStackRoom(const ReportStackRoom&) = delete;
    ReportStackRoom& operator=(const ReportStackRoom&) = delete;

  private:
    uintptr_t was_;
};

}  // namespace zoq
