#include "functions/StackRoom.h"

#include <pthread.h>

namespace zoq {

namespace stackroom {

thread_local uintptr_t floor = 0;
thread_local uintptr_t reportFloor = 0;

void findThreadStack() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* lowest = nullptr;
    size_t bytes = 0;
    if (pthread_attr_getstack(&attributes, &lowest, &bytes) == 0) UseCallStack(lowest, bytes);
    pthread_attr_destroy(&attributes);
}

}  // namespace stackroom

// Calls stop a sixteenth of the stack above its end (64 MiB of the script's 1 GiB); a report may
// use all but the last sixty-fourth of it (16 MiB), which is left to the dialog and the
// built-ins the deepest call runs.
void UseCallStack(const void* lowest, size_t bytes) {
    const auto low = reinterpret_cast<uintptr_t>(lowest);
    stackroom::floor = low + bytes / 16;
    stackroom::reportFloor = low + bytes / 64;
}

}  // namespace zoq
