// The maps of the library: texts by text key, reached by name from every call, keys in the
// order of their first setting, and the table underneath kept in order through many deletes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltinCases.h"
#include "builtins/MapTable.h"

namespace zoq {
namespace {

using namespace unittest;

class MapLibrary : public ::testing::Test {
  protected:
    MapLibrary() {
        t.let("zero", std::string("a\0b", 3));
        t.let("keys[]");
        t.letArray("list", {"x"});
    }
    TestRuntime t;
};

TEST_F(MapLibrary, SetGetHasDeleteAndCount) {
    expectValues(
        t, {
               {"map_get(\"m\", \"k\")", ""},
               {"map_get(\"m\", \"k\", \"none\")", "none"},
               {"map_has(\"m\", \"k\")", "0"},
               {"map_count(\"m\")", "0"},
               {"map_delete(\"m\", \"k\")", "0"},
               {"map_set(\"m\", \"k\", 36)", ""},
               {"map_get(\"m\", \"k\")", "36"},
               {"map_get(\"m\", \"k\", \"none\")", "36"},
               {"map_has(\"m\", \"k\")", "1"},
               {"map_set(\"m\", \"k\", \"\")", ""},
               {"map_has(\"m\", \"k\")", "1"},
               {"map_get(\"m\", \"k\", \"none\")", ""},
               {"map_count(\"m\")", "1"},
               {"map_set(\"m\", \"K\", 1) & map_set(\"m\", \"k \", 2)", ""},
               {"map_count(\"m\")", "3"},
               {"map_has(\"M\", \"k\")", "0"},
               {"map_set(\"m\", 1, \"one\") & map_get(\"m\", \"1.0\", \"differs\")", "differs"},
               {"map_set(\"m\", \"\", \"empty key\") & map_get(\"m\", \"\")", "empty key"},
               {"map_set(zero, zero, zero) & map_get(zero, zero)", std::string("a\0b", 3)},
               {"map_get(\"a\", \"a\")", ""},
               {"map_set(\"m\", \"t\", \"True\") & map_get(\"m\", \"t\")", "1"},
               {"map_set(\"m\", \"e\", list[0]) & map_get(\"m\", \"e\")", "x"},
               {"map_delete(\"m\", \"k\")", "1"},
               {"map_delete(\"m\", \"k\")", "0"},
               {"map_has(\"m\", \"k\")", "0"},
               {"map_count(\"m\")", "6"},
               {"map_clear(\"m\")", ""},
               {"map_count(\"m\")", "0"},
               {"map_get(\"m\", \"K\", \"gone\")", "gone"},
               {"map_count(zero)", "1"},
           });
    expectReports(t, {
                         rpnFault("map_set(\"m\", \"k\", list)", kMismatch),
                         wrongCount("map_set(\"m\", \"k\")", "map_set"),
                         wrongCount("map_get(\"m\")", "map_get"),
                         wrongCount("map_count()", "map_count"),
                         wrongCount("map_keys(\"m\", 1)", "map_keys"),
                     });
}

// An overwritten key keeps its place; a deleted one set again goes last.
TEST_F(MapLibrary, KeysComeInTheOrderOfTheirFirstSetting) {
    t.eval("map_set(\"o\", \"b\", 1) & map_set(\"o\", \"a\", 2) & map_set(\"o\", \"c\", 3)");
    t.eval("map_set(\"o\", \"b\", 4) & map_delete(\"o\", \"a\") & map_set(\"o\", \"a\", 5)");
    t.eval("keys = map_keys(\"o\")");
    EXPECT_EQ(t.eval("join(keys, \",\")"), "b,c,a");
    t.eval("keys = map_keys(\"nothing\")");
    EXPECT_EQ(t.eval("ubound(keys)"), "-1");
}

// Every call frame reaches the same map by the same name: maps live for the run.
TEST_F(MapLibrary, EveryFunctionReachesTheSameMap) {
    t.defineFunction("main", "", "");
    t.defineFunction("remember", "k, v",
                     "map_set(\"shared\", k, v);\r\nremember = map_count(\"shared\");");
    t.rt.CurrentFunction = "main";
    EXPECT_EQ(t.eval("remember(\"a\", 1) & remember(\"b\", 2)"), "12");
    EXPECT_EQ(t.eval("map_get(\"shared\", \"b\")"), "2");
}

// The table keeps the order through deletes that leave many holes, which it squeezes out.
TEST(MapTable, KeepsTheOrderThroughManyDeletes) {
    Map map;
    for (int i = 0; i < 10000; ++i)
        map.set("k" + std::to_string(i), std::to_string(i));
    for (int i = 0; i < 10000; ++i) {
        if (i % 10 != 3) {
            EXPECT_TRUE(map.erase("k" + std::to_string(i)));
        }
    }
    map.set("k13", "again");
    map.set("new", "last");
    ASSERT_EQ(map.size(), 1001u);
    const std::vector<std::string> keys = map.keys();
    ASSERT_EQ(keys.size(), 1001u);
    for (size_t i = 0; i < 1000; ++i)
        EXPECT_EQ(keys[i], "k" + std::to_string(10 * i + 3));
    EXPECT_EQ(keys.back(), "new");
    EXPECT_EQ(*map.find("k13"), "again");
    EXPECT_EQ(*map.find("k9993"), "9993");
    EXPECT_EQ(map.find("k4"), nullptr);
    EXPECT_FALSE(map.erase("k4"));
}

TEST(MapTable, NamesMapsExactly) {
    MapTable maps;
    EXPECT_EQ(maps.find("a"), nullptr);
    maps.at("a").set("k", "1");
    maps.at("A").set("k", "2");
    EXPECT_EQ(*maps.find("a")->find("k"), "1");
    EXPECT_EQ(*maps.find("A")->find("k"), "2");
    maps.clear("a");
    EXPECT_EQ(maps.find("a"), nullptr);
    EXPECT_NE(maps.find("A"), nullptr);
}

}  // namespace
}  // namespace zoq
