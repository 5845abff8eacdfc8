#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "startup/LargeStack.h"

namespace zoq {
namespace {

// Recursion with a frame of about 64 KiB each; at the bottom it throws, and the throw unwinds
// every frame at once.
int descend(int depth, int throwAt) {
    volatile char frame[64 * 1024];
    std::memset(const_cast<char*>(frame), depth & 0x7F, sizeof frame);
    if (depth == throwAt) throw std::runtime_error("bottom");
    return descend(depth + 1, throwAt) + (frame[depth % sizeof frame] != 0 ? 1 : 0);
}

TEST(LargeStack, ReturnsTheBodysResult) {
    EXPECT_EQ(runOnLargeStack([] { return 42; }), 42);
    EXPECT_EQ(runOnLargeStack([] { return -7; }, size_t{1} << 20), -7);
}

// Depths far beyond the thread's own stack, each run unwound by a throw from its bottom: the
// next run maps the same addresses and must find them clean.
TEST(LargeStack, DeepRunsUnwoundByAThrowFollowOneAnother) {
    for (const int depth : {100, 2000, 3000, 2000}) {
        SCOPED_TRACE(depth);
        const int result = runOnLargeStack([depth] {
            try {
                return descend(0, depth);
            } catch (const std::runtime_error& error) {
                return std::strcmp(error.what(), "bottom") == 0 ? depth : -1;
            }
        });
        EXPECT_EQ(result, depth);
    }
}

}  // namespace
}  // namespace zoq
