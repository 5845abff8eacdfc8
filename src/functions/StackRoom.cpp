#include "functions/StackRoom.h"

#include <pthread.h>

namespace zoq {

namespace stackroom {

void findThreadStack() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* bottom = nullptr;
    size_t bytes = 0;
    if (pthread_attr_getstack(&attributes, &bottom, &bytes) == 0) UseCallStack(bottom, bytes);
    pthread_attr_destroy(&attributes);
}

}  // namespace stackroom

// Calls stop a sixteenth of the stack above its end (64 MiB of the script's 1 GiB); a report may
// use all but the last sixty-fourth of it (16 MiB), which is left to the dialog and the
// built-ins the deepest call runs.
void UseCallStack(const void* lowest, size_t bytes) {
    const auto low = reinterpret_cast<uintptr_t>(lowest);
    stackroom::lowest = low + bytes / 16;
    stackroom::reportLowest = low + bytes / 64;
}

}  // namespace zoq
