// The names and argument counts of the text, number, array and console families, each row as a
// script writer reads it in the reference.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "builtins/Builtins.h"

namespace zoq {
namespace {

struct Row {
    const char* name;
    int16_t minArguments;
    int16_t maxArguments;
};

const Row kRows[] = {
    {"lcase", 1, 1},
    {"ucase", 1, 1},
    {"trim", 1, 1},
    {"isnumeric", 1, 1},
    {"isop", 1, 1},
    {"int", 1, 1},
    {"replace", 3, 3},
    {"rndnum", 1, 1},
    {"rnd", 1, 1},
    {"asc", 1, 1},
    {"chr", 1, 1},
    {"hex", 1, 1},
    {"len", 1, 1},
    {"val", 1, 1},
    {"string", 2, 2},
    {"right", 2, 2},
    {"left", 2, 2},
    {"instr", 3, 3},
    {"mid", 2, 3},
    {"rpn", 1, 1},
    {"inarray", 2, 2},
    {"find_element", 2, 2},
    {"rnd_element", 1, 1},
    {"isarray", 1, 1},
    {"isempty", 1, 1},
    {"ubound", 1, 1},
    {"join", 2, 2},
    {"split", 2, 3},
    {"dsplit", 2, 2},
    {"array", 0, kAnyNumber},
    {"console.length", 0, 0},
    {"conlen", 0, 0},
    {"console.gettext", 0, 0},
    {"getconsole", 0, 0},
    {"console.setstart", 1, 1},
    {"setstart", 1, 1},
    {"console.settext", 1, 1},
    {"setconsole", 1, 1},
    {"debug", 1, 1},
    {"console.lock", 1, 1},
};

TEST(BuiltinNames, HaveTheirArgumentCounts) {
    for (const Row& row : kRows) {
        const BuiltinFunction* builtin = FindBuiltin(row.name);
        ASSERT_NE(builtin, nullptr) << row.name;
        EXPECT_EQ(builtin->minArguments, row.minArguments) << row.name;
        EXPECT_EQ(builtin->maxArguments, row.maxArguments) << row.name;
        EXPECT_NE(builtin->compute, nullptr) << row.name;
    }
}

// Every row of the four families is one of the names above, and no name is there twice.
TEST(BuiltinNames, AreExactlyTheseInTheFourFamilies) {
    std::set<std::string> expected;
    for (const Row& row : kRows)
        expected.insert(row.name);
    std::multiset<std::string> found;
    for (auto family : {TextBuiltins(), NumberBuiltins(), ArrayBuiltins(), ConsoleBuiltins()})
        for (const BuiltinFunction& builtin : family)
            found.insert(std::string(builtin.name));
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
}

TEST(BuiltinNames, MatchOnlyInLowerCase) {
    for (const char* name : {"Len", "LEN", "Console.length", "DEBUG", "Find_Element", "len "})
        EXPECT_EQ(FindBuiltin(name), nullptr) << name;
}

}  // namespace
}  // namespace zoq
