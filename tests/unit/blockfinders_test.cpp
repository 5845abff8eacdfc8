// The block finders on small texts: where each one lands, what it skips, and how it fails.
#include "interpreter/BlockFinders.h"

#include <gtest/gtest.h>

#include <functional>

#include "flow_harness.h"

namespace zoq {
namespace {

using testing::DialogShown;
using testing::RecordingFrontend;
using testing::ThrowingDialog;

// 1-based position of the nth occurrence of what in text.
int32_t at(const std::string& text, const std::string& what, int nth = 1) {
    size_t found = std::string::npos;
    for (size_t from = 0; nth-- > 0; from = found + 1)
        found = text.find(what, from);
    return found == std::string::npos ? -1 : static_cast<int32_t>(found + 1);
}

class BlockFinders : public ::testing::Test {
  protected:
    BlockFinders() {
        rt.frontend = &frontend;
        rt.errorDialog = &dialog;
    }

    // Runs a finder that must fail and returns the message of its report.
    std::string failure(const std::string& text, const std::function<int32_t()>& finder) {
        rt.CurrentText = text;
        rt.ScanPosition = 3;
        try {
            finder();
        } catch (const DialogShown& shown) {
            EXPECT_EQ(shown.content.kind, "Syntax Error");
            EXPECT_EQ(shown.content.character, "3");
            return shown.content.message;
        }
        ADD_FAILURE() << "no report for " << text;
        return std::string();
    }

    Runtime rt;
    RecordingFrontend frontend;
    ThrowingDialog dialog;
};

TEST_F(BlockFinders, CheckIfAloneNeedsSeparatorsOnBothSides) {
    struct Case {
        std::string text;
        bool alone;
    };
    // The codes 65 to 122 (letters, "[" to "`" with "_") join a word; everything else separates.
    const Case cases[] = {
        {"loop;", false},   {" loop", false},   {" loop;", true},  {"\nloop\r\n", true},
        {" loopz ", false}, {" loop_ ", false}, {"_loop ", false}, {"1loop2", true},
        {"@loop{", true},   {"`loop ", false},  {"[loop ", false}, {"\tloop\t", true},
        {"Zloop ", false},  {"aloop ", false},  {"-loop-", true},
    };
    for (const Case& c : cases) {
        rt.CurrentText = c.text;
        EXPECT_EQ(CheckIfAlone(rt, at(c.text, "loop"), 4), c.alone) << '"' << c.text << '"';
    }
}

TEST_F(BlockFinders, FindIfEndLandsOnTheOwnLevel) {
    struct Case {
        std::string text;
        bool useElse;
        std::string marker;  // the expected result is just after its nth occurrence
        int nth;
        int32_t offset;  // added to the marker's position
    };
    const Case cases[] = {
        // A false if skips a nested if whole, on one line, and lands after the outer endif.
        {" if b then x; endif endif rest", true, "endif", 2, 5},
        // The own else is found at its last letter; the nested one never.
        {" x; if b then y; else z; endif else w; endif", true, "else", 2, 3},
        {" x; else y; endif", true, "else", 1, 3},
        // Quoted keywords do not count.
        {" screenout \"else endif\"; ENDIF", true, "ENDIF", 1, 5},
        // With UseElse set an elseif is found at its else.
        {" a; elseif c then b; endif", true, "elseif", 1, 3},
        // Without UseElse every else and elseif of the own level is passed over.
        {" a; elseif c then b; Else d; endif", false, "endif", 1, 5},
        {" a; else if b then c; endif endif", false, "endif", 2, 5},
        // "if " ends a longer word too, so "elif " opens a nested if.
        {" a; elif b; endif endif", false, "endif", 2, 5},
    };
    for (const Case& c : cases) {
        rt.CurrentText = c.text;
        EXPECT_EQ(FindIfEnd(rt, 1, c.useElse), at(c.text, c.marker, c.nth) + c.offset)
            << '"' << c.text << '"';
    }
}

TEST_F(BlockFinders, FindIfEndReportsAnUnclosedIf) {
    const std::string expected =
        "Expected 'endif': Not found or preceded by unclosed if statement.";
    EXPECT_EQ(failure(" x; else y;", [&] { return FindIfEnd(rt, 1, false); }), expected);
    EXPECT_EQ(failure(" if b then y; endif", [&] { return FindIfEnd(rt, 1, false); }), expected);
    EXPECT_EQ(failure(" \"endif\"", [&] { return FindIfEnd(rt, 1, true); }), expected);
}

TEST_F(BlockFinders, SwitchFinders) {
    const std::string nested = " switch y;\r\ncase 1:\r\nendswitch;\r\nendswitch;\r\nafter";
    rt.CurrentText = nested;
    EXPECT_EQ(findSwitchEnd(rt, 1), at(nested, "endswitch;", 2) + 10);
    const std::string quoted = " \"endswitch;\" x endswitch;x endswitch; ";
    rt.CurrentText = quoted;
    EXPECT_EQ(findSwitchEnd(rt, 1), at(quoted, "endswitch;", 3) + 10);
    EXPECT_EQ(failure(" ENDSWITCH; ", [&] { return findSwitchEnd(rt, 1); }),
              "Expected 'endswitch;'");
    EXPECT_EQ(failure(" endswitch;", [&] { return findSwitchEnd(rt, 1); }),
              "Expected 'endswitch;'");
}

TEST_F(BlockFinders, FindLoopEndCountsNestedLoops) {
    const std::string text = " do while a;\r\n\"loop\" loop\r\nloopz = 1;\r\nloop\r\nrest";
    rt.CurrentText = text;
    EXPECT_EQ(FindLoopEnd(rt, 1), at(text, "loop", 4) + 4);
    EXPECT_EQ(failure(" do until a; loop LOOP", [&] { return FindLoopEnd(rt, 1); }),
              "Expected 'loop'");
}

TEST_F(BlockFinders, FindLoopStartScansBackwardTogglingQuotes) {
    const std::string text = "x do until a;\r\ndo while b; loop \"do while c;\" ";
    rt.CurrentText = text;
    EXPECT_EQ(FindLoopStart(rt, static_cast<int32_t>(text.size())), at(text, "do until") - 1);
    EXPECT_EQ(FindLoopStart(rt, at(text, " loop")), at(text, "do while") - 1);
    EXPECT_EQ(failure(" DO WHILE a; x", [&] { return FindLoopStart(rt, 14); }),
              "Expected 'do' before 'loop' or 'continue'");
}

TEST_F(BlockFinders, FindForEndWantsTheExactName) {
    const std::string text = " x; \"next i;\" NEXT I; Next j; next i; rest";
    rt.CurrentText = text;
    EXPECT_EQ(FindForEnd(rt, 1, "i"), at(text, "next i;", 2) + 7);
    EXPECT_EQ(FindForEnd(rt, 1, "I"), at(text, "NEXT I;") + 7);
    EXPECT_EQ(FindForEnd(rt, 1, "j"), at(text, "Next j;") + 7);
    EXPECT_EQ(failure(" next k; ", [&] { return FindForEnd(rt, 1, "i"); }), "Expected 'next'.");
}

}  // namespace
}  // namespace zoq
