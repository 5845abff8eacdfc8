#include "startup/LargeStack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace zoq {

namespace {

struct Trip {
    const std::function<int()>* body = nullptr;
    int result = 0;
};

Trip* currentTrip = nullptr;

void trampoline() {
    currentTrip->result = (*currentTrip->body)();
}

}  // namespace

int runOnLargeStack(const std::function<int()>& body, size_t bytes) {
    void* stack = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return body();
    // A guard page below the stack turns an overflow into a clean fault, not corruption.
    mprotect(stack, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE);
    Trip trip{&body, 0};
    currentTrip = &trip;
    ucontext_t caller;
    ucontext_t callee;
    getcontext(&callee);
    callee.uc_stack.ss_sp = stack;
    callee.uc_stack.ss_size = bytes;
    callee.uc_link = &caller;
    makecontext(&callee, trampoline, 0);
    swapcontext(&caller, &callee);
    munmap(stack, bytes);
    return trip.result;
}

}  // namespace zoq
