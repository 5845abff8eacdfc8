// The sanitizer build's help for exceptions that unwind a deep stack. AddressSanitizer unpoisons
// the stack before each throw, so that the frames the throw unwinds are clean for whatever runs
// at their addresses next; but it does so only while less than 64 MiB of stack are in use, and a
// script's recursion on its large stack goes far deeper. Frames unwound from there would keep
// their red zones, and a cleanup or handler running at those addresses later would be reported
// for touching them. The sanitizer build links with --wrap for the C++ personality routine, which
// the unwinder calls for each frame before it runs that frame's cleanup or handler: the wrapper
// unpoisons everything from the deepest frame of the unwind up to that frame first. Each unwound
// frame is cleaned once, so the cost grows with the depth an exception travels, never with the
// square of it. Nothing here exists in other builds.
#include "startup/SanitizerBuild.h"

#ifdef ZOQ_ASAN

#include <sanitizer/asan_interface.h>
#include <unwind.h>

#include <cstdint>

namespace {

// During the cleanup phase of an unwind: everything below this address has been cleaned.
thread_local uintptr_t cleanedUpTo = 0;

__attribute__((no_sanitize_address)) void cleanBelow(uintptr_t from, uintptr_t to) {
    if (to > from) ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(from), to - from);
}

}  // namespace

extern "C" {

_Unwind_Reason_Code __real___gxx_personality_v0(int version, _Unwind_Action actions,
                                                _Unwind_Exception_Class exceptionClass,
                                                _Unwind_Exception* exception,
                                                _Unwind_Context* context);

__attribute__((no_sanitize_address)) _Unwind_Reason_Code __wrap___gxx_personality_v0(
    int version, _Unwind_Action actions, _Unwind_Exception_Class exceptionClass,
    _Unwind_Exception* exception, _Unwind_Context* context) {
    if (actions & _UA_SEARCH_PHASE) {
        // Every throw and rethrow searches for its handler before it cleans up.
        cleanedUpTo = 0;
    } else if (actions & _UA_CLEANUP_PHASE) {
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        const uintptr_t frameTop = _Unwind_GetCFA(context);
        cleanBelow(cleanedUpTo != 0 ? cleanedUpTo : here, frameTop);
        if (frameTop > cleanedUpTo) cleanedUpTo = frameTop;
    }
    return __real___gxx_personality_v0(version, actions, exceptionClass, exception, context);
}

}  // extern "C"

#endif
