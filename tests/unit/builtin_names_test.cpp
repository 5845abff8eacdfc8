// The names and argument counts of the text, number, array and console families, each row as a
// script writer reads it in the reference.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "builtins/Builtins.h"

namespace zoq {
namespace {

// One expected entry: {"mid", 2, 3} says that mid must be listed with at least two and at most
// three arguments.
struct Row {
    const char* name;
    int16_t minArguments;
    // kAnyNumber stands here for a function without an upper limit, as for array, which takes 0 or
    // more.
    int16_t maxArguments;
};

// The table is read in both directions: each name must be found with these counts, and the four
// families may hold no other name. A built-in added to one of those families therefore needs its
// row here.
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
        // ASSERT and not EXPECT, because the next lines read through the pointer: a missing name
        // has to end the test here.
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
    // A multiset keeps repeats, which a set would swallow. Were len listed in two families, found
    // would hold 41 names against the 40 expected, and the sizes would differ although the sets
    // are equal.
    std::multiset<std::string> found;
    for (auto family : {TextBuiltins(), NumberBuiltins(), ArrayBuiltins(), ConsoleBuiltins()})
        for (const BuiltinFunction& builtin : family)
            found.insert(std::string(builtin.name));
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
}

// The library: its own rows, never one of the 56, each found only as the library's.
const Row kLibraryRows[] = {
    {"same", 2, 2},         {"format", 1, kAnyNumber},
    {"lpad", 2, 3},         {"rpad", 2, 3},
    {"startswith", 2, 2},   {"endswith", 2, 2},
    {"rematch", 2, 2},      {"refind", 2, 2},
    {"rereplace", 3, 3},    {"sqrt", 1, 1},
    {"abs", 1, 1},          {"min", 2, kAnyNumber},
    {"max", 2, kAnyNumber}, {"round", 1, 2},
    {"floor", 1, 1},        {"ceil", 1, 1},
    {"pow", 2, 2},          {"log", 1, 1},
    {"exp", 1, 1},          {"sin", 1, 1},
    {"cos", 1, 1},          {"tan", 1, 1},
    {"atan", 1, 1},         {"atan2", 2, 2},
    {"sort", 1, 3},         {"reverse", 1, 1},
    {"slice", 3, 3},        {"map_set", 3, 3},
    {"map_get", 2, 3},      {"map_has", 2, 2},
    {"map_delete", 2, 2},   {"map_count", 1, 1},
    {"map_keys", 1, 1},     {"map_clear", 1, 1},
    {"args", 0, 0},         {"exitcode", 1, 1},
    {"getenv", 1, 1},       {"clock", 0, 0},
    {"date", 1, 1},
};

// The separation is checked from both sides: FindBuiltin must not know a library name, and
// FindLibraryFunction must not know a built-in. LookUpBuiltin is asked for names of both kinds,
// and its yields must be true for the library's and false for the others.
TEST(BuiltinNames, TheLibraryIsApartFromTheFiftySix) {
    // The 56 are more than the 40 rows of kRows, since the four families are only a part of them.
    EXPECT_EQ(AllBuiltins().size(), 56u);
    std::set<std::string> expected;
    for (const Row& row : kLibraryRows) {
        expected.insert(row.name);
        const BuiltinFunction* library = FindLibraryFunction(row.name);
        ASSERT_NE(library, nullptr) << row.name;
        EXPECT_EQ(FindBuiltin(row.name), nullptr) << row.name;
        EXPECT_TRUE(LookUpBuiltin(row.name).yields) << row.name;
        EXPECT_EQ(library->minArguments, row.minArguments) << row.name;
        EXPECT_EQ(library->maxArguments, row.maxArguments) << row.name;
    }
    std::set<std::string> found;
    for (const BuiltinFunction& library : LibraryFunctions())
        found.insert(std::string(library.name));
    EXPECT_EQ(found, expected);
    // found is a set and would hide a library row that is listed twice; the number of rows shows
    // it.
    EXPECT_EQ(LibraryFunctions().size(), expected.size());
    for (const BuiltinFunction& builtin : AllBuiltins()) {
        EXPECT_EQ(FindLibraryFunction(builtin.name), nullptr) << builtin.name;
        EXPECT_FALSE(LookUpBuiltin(builtin.name).yields) << builtin.name;
    }
    // Names are compared as written: capitals are not folded and a trailing blank is not cut off,
    // so each of these must give no row.
    for (const char* name : {"Sqrt", "SORT", "Map_Get", "sqrt "})
        EXPECT_EQ(LookUpBuiltin(name).row, nullptr) << name;
}

// The same rule for FindBuiltin: one capital, as in Console.length, is enough to miss.
TEST(BuiltinNames, MatchOnlyInLowerCase) {
    for (const char* name : {"Len", "LEN", "Console.length", "DEBUG", "Find_Element", "len "})
        EXPECT_EQ(FindBuiltin(name), nullptr) << name;
}

}  // namespace
}  // namespace zoq
