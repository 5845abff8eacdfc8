// The word table finds what FindOutsideQuotes finds: on random texts of words, quotes and
// blanks, every start asked in a random order, with one table per text that fills as the
// questions come, the place or the report is the plain search's. And a for without step at the
// head of each of fifty thousand loops runs and is checked in linear time.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "checker/Checker.h"
#include "interpreter/Scanning.h"
#include "interpreter/WordTable.h"
#include "startup/Startup.h"

namespace zoq {
namespace {

using test::CoreFixture;
using test::DialogShown;

std::string randomText(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "step", "STEP ", "steps", " Step;", "\"", "\"step\"", "x",    " ",
        ";",    "st",    "ep",    "\r\n",   "s",  "p",        "\"\"", "to 3;"};
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    std::string text;
    for (int n = length(random); n > 0; --n)
        text += pieces[pick(random)];
    return text;
}

// The plain search's place, or its report's message.
std::string plainOutcome(CoreFixture& f, const std::string& text, int32_t start) {
    try {
        return std::to_string(FindOutsideQuotes(f.rt, start, text, "step"));
    } catch (const DialogShown& shown) {
        return "report: " + shown.content.message;
    }
}

TEST(WordTable, FindsWhatThePlainSearchFinds) {
    std::mt19937 random(1913);
    int answered = 0;
    for (int round = 0; round < 600; ++round) {
        const std::string text = randomText(random);
        std::vector<int32_t> starts(text.size() + 2);
        std::iota(starts.begin(), starts.end(), 0);
        std::shuffle(starts.begin(), starts.end(), random);
        // Some tables begin their pass late in the text, so that earlier starts come after.
        if (round % 2 == 0) std::sort(starts.begin(), starts.end(), std::greater<>());
        WordTable table("step");
        CoreFixture f;
        for (const int32_t s : starts) {
            SCOPED_TRACE(text + " from " + std::to_string(s));
            const std::string plain = plainOutcome(f, text, s);
            const int32_t found = table.find(text, s);
            if (found >= 0) {
                ++answered;
                ASSERT_EQ(std::to_string(found), plain);
            } else if (s >= 1) {
                // Only a search that meets an unclosed quote is left to the search itself.
                ASSERT_EQ(plain, "report: Expected end-quote.");
            }
        }
    }
    EXPECT_GT(answered, 10000);
}

// Fifty thousand loops one after another, each header without step and each body with a quoted
// text: a search per header through the rest of the script took minutes.
std::string loopsInARow(int count) {
    std::string script = "newvar i, t, s = \"\";\r\n";
    for (int k = 0; k < count; ++k)
        script += "for i = 1 to 2;\r\n  t = t + i;\r\n  s = \"a;\" & i;\r\nnext i;\r\n";
    return script + "screenput t & s;";
}

TEST(WordTable, LoopsWithoutStepRunAndAreCheckedInLinearTime) {
    const std::string script = loopsInARow(50000);
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "caches on" : "caches off");
        CoreFixture f;
        f.rt.caches.enabled = cached;
        f.rt.Running = false;
        f.rt.FullScript = script;
        RunStartup(f.rt, StartupOptions());
        EXPECT_EQ(f.frontend.text(), "150000a;2");
    }
    EXPECT_TRUE(CheckScript(script).empty());
}

}  // namespace
}  // namespace zoq
