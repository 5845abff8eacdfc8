// The regular-expression functions of the library: searches, groups, replacements, the bytes
// of texts that are no UTF-8, bad patterns with their message and place, and patterns that
// backtrack without end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "BuiltinCases.h"
#include "builtins/PatternCache.h"

namespace zoq {
namespace {

using namespace unittest;

class PatternLibrary : public ::testing::Test {
  protected:
    PatternLibrary() {
        t.let("empty", "");
        t.let("zero", std::string("a\0b", 3));
        t.let("latin", "caf\xE9!");  // Windows-1252, no valid UTF-8
        t.let("lines", "one\r\ntwo");
        t.let("aaa", std::string(28, 'a') + "b");
    }
    TestRuntime t;
};

TEST_F(PatternLibrary, RematchSearchesAnywhere) {
    expectValues(t, {
                        {"rematch(\"hello world\", \"o w\")", "1"},
                        {"rematch(\"hello\", \"^e\")", "0"},
                        {"rematch(\"hello\", \"^h.*o$\")", "1"},
                        {"rematch(\"Hello\", \"^h\")", "0"},
                        {"rematch(\"Hello\", \"(?i)^h\")", "1"},
                        {"rematch(empty, \"\")", "1"},
                        {"rematch(empty, \"x\")", "0"},
                        {"rematch(\"abc\", empty)", "1"},
                        {"rematch(\"a1\", \"\\d\")", "1"},
                        {"rematch(zero, \"a.b\")", "1"},
                        {"rematch(latin, \"caf.!\")", "1"},
                        {"rematch(latin, \"\\xE9\")", "1"},
                        {"rematch(lines, \"one$\")", "0"},
                        {"rematch(lines, \"(?m)^two\")", "1"},
                    });
}

TEST_F(PatternLibrary, RefindGivesTheMatchAndItsGroups) {
    expectValues(
        t, {
               {"join(refind(\"width=42\", \"(\\w+)=(\\d+)\"), \"|\")", "width=42|width|42"},
               {"join(refind(\"ab\", \"a(x)?(b)\"), \"|\")", "ab||b"},
               {"join(refind(\"x12y345\", \"\\d+\"), \"|\")", "12"},
               {"join(refind(\"k: v\", \"(?<key>\\w+): (?<value>\\w+)\"), \"|\")", "k: v|k|v"},
               {"join(refind(zero, \"(a)(.)\"), \"|\")", std::string("a\0|a|\0", 6)},
           });
    t.let("found[]");
    EXPECT_EQ(t.eval("found = refind(\"abc\", \"x\")"), "");
    EXPECT_EQ(t.eval("ubound(found)"), "-1");
    EXPECT_EQ(t.eval("found = refind(\"abc\", \"\")"), "");
    EXPECT_EQ(t.eval("ubound(found)"), "0");
    EXPECT_EQ(t.eval("found[0]"), "");
}

TEST_F(PatternLibrary, RereplaceReplacesEveryMatch) {
    expectValues(
        t, {
               {"rereplace(\"2024-01-05\", \"(\\d+)-(\\d+)-(\\d+)\", \"$3.$2.$1\")", "05.01.2024"},
               {"rereplace(\"a  b   c\", \" +\", \" \")", "a b c"},
               {"rereplace(\"abc\", \"x\", \"y\")", "abc"},
               {"rereplace(\"abc\", \"\", \"-\")", "-a-b-c-"},
               {"rereplace(\"ab\", \"a(x)?\", \"[$1]\")", "[]b"},
               {"rereplace(\"ab\", \"(?<l>a)\", \"${l}$l\")", "aab"},
               {"rereplace(\"cost\", \"cost\", \"$$5\")", "$5"},
               {"rereplace(\"x\", \"x\", \"\\n\")", "\\n"},
               {"rereplace(empty, \"^\", \"start\")", "start"},
               {"rereplace(latin, \"\\xE9\", \"e\")", "cafe!"},
               {"len(rereplace(string(1000, \"a\"), \"a\", \"bbbb\"))", "4000"},
           });
}

TEST_F(PatternLibrary, BadPatternsNameTheirMessageAndPlace) {
    expectReports(t, {
                         rpnFault("rematch(\"x\", \"a(b\")",
                                  "Bad pattern: missing closing parenthesis at character 4"),
                         rpnFault("refind(\"x\", \"[a\")",
                                  "Bad pattern: missing terminating ] for character class at "
                                  "character 3"),
                         rpnFault("rematch(\"x\", \"*a\")",
                                  "Bad pattern: quantifier does not follow a repeatable item at "
                                  "character 1"),
                         rpnFault("rematch(\"x\", \"(*UTF)x\")",
                                  "Bad pattern: using UTF is disabled by the application at "
                                  "character 7"),
                         rpnFault("rereplace(\"ab\", \"(a)\", \"$2\")",
                                  "Bad replacement: unknown substring at character 3"),
                         rpnFault("rereplace(\"ab\", \"a\", \"${1\")",
                                  "Bad replacement: expected closing curly bracket in replacement "
                                  "string at character 4"),
                         wrongCount("rematch(\"x\")", "rematch"),
                         wrongCount("rereplace(\"x\", \"y\")", "rereplace"),
                     });
}

// The match limit ends a pattern that backtracks without end, in all three functions, and the
// pattern stays usable for texts it can match.
TEST_F(PatternLibrary, EndlessBacktrackingStopsWithAClearError) {
    const std::string complex = "Pattern too complex: match limit exceeded";
    const auto started = std::chrono::steady_clock::now();
    expectReports(t, {
                         rpnFault("rematch(aaa, \"(a+)+$\")", complex),
                         rpnFault("refind(aaa, \"(a|a)+$\")", complex),
                         rpnFault("rereplace(aaa, \"(a*)*$\", \"x\")", complex),
                     });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(t.eval("rematch(\"aaa\", \"(a+)+$\")"), "1");
}

// A pattern is compiled once; a full cache starts again rather than growing.
TEST(PatternCache, KeepsEachPatternOnceAndStaysBounded) {
    PatternCache cache;
    EXPECT_TRUE(cache.matches("abc", "b"));
    EXPECT_FALSE(cache.matches("xyz", "b"));
    EXPECT_EQ(cache.size(), 1u);
    for (size_t i = 0; i < 3 * PatternCache::kCapacity; ++i) {
        const std::string pattern = "x" + std::to_string(i);
        EXPECT_TRUE(cache.matches(pattern, pattern));
        EXPECT_LE(cache.size(), PatternCache::kCapacity);
    }
    EXPECT_EQ(cache.replace("a-b", "-", "+"), "a+b");
}

}  // namespace
}  // namespace zoq
