/*
 * Checks how words become command-line text: QuoteCommandWord wraps a word that is empty or holds
 * a blank or tab, and JoinCommandLine puts the quoted words together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/CommandLine.h"

namespace zoq {
namespace {

// Each word as it stands in the command-line text.
TEST(CommandLine, QuotesWordsAsTheFirstPlatformDid) {
    // Backslashes double only directly before a quote, whether it stands in the word or closes it.
    // So "ends in\" gains a second backslash, while "ends\" needs no wrapping and stays unchanged.
    const struct {
        std::string word, quoted;
    } cases[] = {
        {"plain", "plain"},
        {"C:\\path\\file.txt", "C:\\path\\file.txt"},
        {"two three", "\"two three\""},
        {"tab\there", "\"tab\there\""},
        {"", "\"\""},
        {"say\"hi", "say\\\"hi"},
        {"a \"b\" c", "\"a \\\"b\\\" c\""},
        {"back\\\"slash", "back\\\\\\\"slash"},
        {"ends in\\", "\"ends in\\\\\""},
        {"ends\\", "ends\\"},
        {"a\\\\b c", "\"a\\\\b c\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteCommandWord(c.word), c.quoted) << c.word;
}

TEST(CommandLine, JoinsTheWordsBySingleBlanks) {
    EXPECT_EQ(JoinCommandLine({}), "");
    EXPECT_EQ(JoinCommandLine({"one", "two", "Debug"}), "one two Debug");
    EXPECT_EQ(JoinCommandLine({"one", "two three", "x"}), "one \"two three\" x");
    EXPECT_EQ(JoinCommandLine({"debug"}), "debug");
}

}  // namespace
}  // namespace zoq
