#include "startup/LargeStack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include "functions/StackRoom.h"
#include "startup/SanitizerBuild.h"

#ifdef ZOQ_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace zoq {

namespace {

struct Trip {
    const std::function<int()>* body = nullptr;
    int result = 0;
    void* stack = nullptr;
    size_t bytes = 0;
    // AddressSanitizer must be told of every switch between the caller's stack and this one, or
    // it takes the script's frames for overflows of the thread's stack.
    void* callerFakeStack = nullptr;
    const void* callerBottom = nullptr;
    size_t callerSize = 0;
};

Trip* currentTrip = nullptr;

#ifdef ZOQ_ASAN
void leavingCaller(Trip& trip) {
    __sanitizer_start_switch_fiber(&trip.callerFakeStack, trip.stack, trip.bytes);
}
void enteredStack(Trip& trip) {
    __sanitizer_finish_switch_fiber(nullptr, &trip.callerBottom, &trip.callerSize);
}
void leavingStack(Trip& trip) {
    // No fake stack to keep: this stack is never entered again.
    __sanitizer_start_switch_fiber(nullptr, trip.callerBottom, trip.callerSize);
}
void backInCaller(Trip& trip) {
    __sanitizer_finish_switch_fiber(trip.callerFakeStack, nullptr, nullptr);
}
// A mapping at these addresses later must not inherit the shadow of this one (the shadow of the
// frames a throw unwound is cleaned by src/startup/SanitizerUnwind.cpp, but nothing must rely
// on that).
void forgetStack(Trip& trip) {
    ASAN_UNPOISON_MEMORY_REGION(trip.stack, trip.bytes);
}
#else
void leavingCaller(Trip&) {}
void enteredStack(Trip&) {}
void leavingStack(Trip&) {}
void backInCaller(Trip&) {}
void forgetStack(Trip&) {}
#endif

void trampoline() {
    Trip& trip = *currentTrip;
    enteredStack(trip);
    const uintptr_t callerFloor = stackroom::lowest;
    const uintptr_t callerReportFloor = stackroom::reportLowest;
    UseCallStack(trip.stack, trip.bytes);
    trip.result = (*trip.body)();
    stackroom::lowest = callerFloor;
    stackroom::reportLowest = callerReportFloor;
    leavingStack(trip);
}

}  // namespace

int runOnLargeStack(const std::function<int()>& body, size_t bytes) {
    void* stack = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return body();
    // A guard page below the stack turns an overflow into a clean fault, not corruption.
    mprotect(stack, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE);
    Trip trip;
    trip.body = &body;
    trip.stack = stack;
    trip.bytes = bytes;
    Trip* const outer = currentTrip;
    currentTrip = &trip;
    ucontext_t caller;
    ucontext_t callee;
    getcontext(&callee);
    callee.uc_stack.ss_sp = stack;
    callee.uc_stack.ss_size = bytes;
    callee.uc_link = &caller;
    makecontext(&callee, trampoline, 0);
    leavingCaller(trip);
    swapcontext(&caller, &callee);
    backInCaller(trip);
    currentTrip = outer;
    forgetStack(trip);
    munmap(stack, bytes);
    return trip.result;
}

}  // namespace zoq
