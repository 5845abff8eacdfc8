// The lowest free call id, once the counter is at its top: against the ids sorted and walked
// from 2 up, over random pushes and pops of nested calls, and at the top of the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Fault.h"
#include "functions/ActivePids.h"

namespace zoq {
namespace {

int16_t sortedLowestFree(std::vector<int16_t> held, int16_t also) {
    held.push_back(also);
    std::sort(held.begin(), held.end());
    int16_t candidate = 2;
    for (const int16_t id : held) {
        if (id < candidate) continue;
        if (id != candidate) break;
        ++candidate;
    }
    return candidate;
}

TEST(ActivePids, FindsTheLowestIdNoActiveCallHolds) {
    std::mt19937 random(20270105);
    ActivePids active;
    std::vector<int16_t> held;
    for (int round = 0; round < 6000; ++round) {
        if (!held.empty() && random() % 3 == 0) {
            active.pop();
            held.pop_back();
        } else {
            // Ids of every sort: the lowest ones, repeats, near a word's edge, far up, none.
            const int16_t choices[] = {1, 2, 3, 63, 64, 65, 127, 128, 200, 4000, 32766, -1};
            const int16_t pid =
                random() % 2 ? sortedLowestFree(held, 1) : choices[random() % std::size(choices)];
            active.push(pid);
            held.push_back(pid);
        }
        const int16_t also = static_cast<int16_t>(random() % 130);
        ASSERT_EQ(active.lowestFree(also), sortedLowestFree(held, also)) << round;
    }
}

// The ids stay 16-bit numbers until every one of them is held; a deeper recursion goes on above.
TEST(ActivePids, PassSixteenBitsOnlyWhenEveryIdIsHeld) {
    ActivePids active;
    for (int16_t pid = 2; pid < 32767; ++pid)
        active.push(pid);
    EXPECT_EQ(active.lowestFree(1), 32767);
    EXPECT_EQ(active.lowestFree(32767), 32768);
    active.pop();
    EXPECT_EQ(active.lowestFree(32767), 32766);
    active.clear();
    EXPECT_EQ(active.lowestFree(2), 3);
}

}  // namespace
}  // namespace zoq
