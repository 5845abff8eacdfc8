// The memo of a body's run changes no outcome of the loop finders: on random texts of loop
// keywords, quotes and words, every start asked in a random order, with one memo per text that
// fills as the questions come, gives what the plain scan gives: the same position or the same
// report. And nested loops ten thousand deep run in linear time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "interpreter/BlockFinders.h"
#include "interpreter/Scanning.h"
#include "startup/LargeStack.h"
#include "startup/Startup.h"

namespace zoq {
namespace {

using test::CoreFixture;
using test::DialogShown;

// A finder's position, or its report's message.
std::string outcome(const std::function<int32_t()>& finder) {
    try {
        return std::to_string(finder());
    } catch (const DialogShown& shown) {
        return "report: " + shown.content.message;
    }
}

std::string randomText(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "do while ", "do until ", "loop",     "loop;",     " loop ", "\r\nloop\r\n",
        "\"",        "x",         " ",        ";",         "\r\n",   "LOOP ",
        "looping ",  "do while",  "exit_do;", "continue;", "n < 1;", "_loop "};
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 30);
    std::string text;
    for (int n = length(random); n > 0; --n)
        text += pieces[pick(random)];
    return text;
}

TEST(LoopMemo, TheFindersGiveThePlainScansOutcomes) {
    std::mt19937 random(4711);
    for (int round = 0; round < 400; ++round) {
        const std::string text = randomText(random);
        std::vector<int32_t> starts(text.size() + 2);
        std::iota(starts.begin(), starts.end(), 0);
        std::shuffle(starts.begin(), starts.end(), random);
        CoreFixture plain;
        CoreFixture remembering;
        plain.rt.CurrentText = text;
        remembering.rt.CurrentText = text;
        LoopMemo memo;
        for (const int32_t s : starts) {
            SCOPED_TRACE(text + " from " + std::to_string(s));
            ASSERT_EQ(outcome([&] { return FindLoopEnd(remembering.rt, s, &memo); }),
                      outcome([&] { return FindLoopEnd(plain.rt, s); }));
            ASSERT_EQ(outcome([&] { return FindLoopStart(remembering.rt, s, &memo); }),
                      outcome([&] { return FindLoopStart(plain.rt, s); }));
            ASSERT_EQ(
                outcome([&] { return int32_t{LoopWordFollows(remembering.rt, s, memo)}; }),
                outcome([&] { return int32_t{ContainsOutsideQuotes(plain.rt, s, text, "loop")}; }));
        }
    }
}

std::string nestedLoops(int depth, const std::string& opening) {
    std::string script = "newvar n = 0;\r\n";
    for (int i = 0; i < depth; ++i)
        script += opening;
    script += "n = n + 1;\r\n";
    for (int i = 0; i < depth; ++i)
        script += "loop\r\n";
    return script + "screenput n;";
}

// Each level runs its body once; the innermost statement runs once. A search per level and
// enclosing level took minutes for ten thousand levels, past the test's time limit.
TEST(LoopMemo, TenThousandNestedLoopsRunInLinearTime) {
    for (const std::string opening : {"do while n < 1;\r\n", "do until n > 0;\r\n"}) {
        SCOPED_TRACE(opening);
        std::string text;
        runOnLargeStack([&] {
            CoreFixture f;
            f.rt.Running = false;
            f.rt.FullScript = nestedLoops(10000, opening);
            RunStartup(f.rt, StartupOptions());
            text = f.frontend.text();
            return 0;
        });
        EXPECT_EQ(text, "1");
    }
}

}  // namespace
}  // namespace zoq
