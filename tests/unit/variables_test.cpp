/*
 * Checks how variables are created, looked up, assigned and freed, and how array names and their
 * brackets are read. Tests that need a runtime build their own CoreFixture, so no table state
 * passes from one test to the next. Within a test order does matter, since later expectations rest
 * on the slots and values that earlier lines left behind. A change of call is imitated by
 * switching the current function and pid, which decide what a lookup may see. Most refusals are
 * captured with dialogOf and compared by exact text, so rewording a message breaks these tests.
 */
#include "variables/Variables.h"

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "Fault.h"
#include "variables/Arrays.h"

namespace zoq {
namespace {

using test::CoreFixture;

// A call of function `name` with a fresh pid, as the call machinery makes it.
void enterFunction(Runtime& rt, const std::string& name, int16_t pid) {
    // Only these two fields change. CallStack and CallDepth stay as they were, so a test that
    // depends on them has to fill them itself.
    rt.CurrentFunction = name;
    rt.CurrentPid = pid;
}

TEST(VariableNames, FollowTheNameRule) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"x", true},
        {"a1", true},
        {"zoq.path", true},
        {"_x", true},
        {"my_var.2", true},
        {"", false},
        {"   ", false},
        {"1abc", false},
        {"12", false},
        {"a b", false},
        {"a-b", false},
        {"é", false},
        {std::string(128, 'a'), true},
        {std::string(129, 'a'), false},
    };
    // The last two rows pin the length limit: 128 characters pass and 129 do not.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidVariableName(c.name), c.valid) << c.name;
}

TEST(VariableStore, GlobalsAreVisibleEverywhereLocalsOnlyToTheirCall) {
    CoreFixture f;
    CreateVariable(f.rt, "g", "1", "zoq.global", -1, false);
    enterFunction(f.rt, "main", 1);
    CreateVariable(f.rt, "y", "2", "main", 1, false);
    enterFunction(f.rt, "callee", 2);
    // The global was created as g with pid -1, so finding it as G from pid 2 shows both that
    // globals cross calls and that case is ignored.
    EXPECT_EQ(GetVariableValue(f.rt, "G"), "1");
    EXPECT_EQ(FindVariable(f.rt, "y", false), -1);
    // The running function comes first in the pair and the owner of the hidden variable second.
    EXPECT_EQ(f.rt.MissReason, "Possible variable ownership mismatch \r\n(callee <-> main)");
    EXPECT_EQ(FindVariable(f.rt, "nowhere", false), -1);
    EXPECT_EQ(f.rt.MissReason, "Variable not found in stack");
    // With true the miss is reported in a dialog; with false, as above, it only returns -1 and
    // leaves the reason in MissReason.
    auto shown = f.dialogOf([&] { FindVariable(f.rt, "y", true); });
    EXPECT_EQ(shown.kind, "Run-Time Error");
    EXPECT_EQ(shown.message,
              "Undefined variable 'y'\r\nReason: Possible variable ownership mismatch \r\n"
              "(callee <-> main)");
    auto read = f.dialogOf([&] { GetVariable(f.rt, "nowhere"); });
    EXPECT_EQ(read.kind, "Syntax Error");
    EXPECT_EQ(read.message, "Undefined variable 'nowhere'\r\nReason: Variable not found in stack");
}

TEST(VariableStore, CreationRefusesVisibleNamesButNotOtherCallsLocals) {
    CoreFixture f;
    CreateVariable(f.rt, "x", "", "zoq.global", -1, false);
    enterFunction(f.rt, "f", 2);
    auto shown = f.dialogOf([&] { CreateVariable(f.rt, "X", "", "f", 2, false); });
    EXPECT_EQ(shown.message, "Cannot create variable 'X'.  The variable already exists.");
    CreateVariable(f.rt, "local", "a", "f", 2, false);
    // Same function name, new pid: locals are kept apart by pid, so a recursive call can create
    // its own copy.
    enterFunction(f.rt, "f", 3);
    EXPECT_GT(CreateVariable(f.rt, "local", "b", "f", 3, false), 0);
    EXPECT_EQ(GetVariableValue(f.rt, "local"), "b");
    // Going back to pid 2 must find the first value again, untouched by the creation under pid 3.
    enterFunction(f.rt, "f", 2);
    EXPECT_EQ(GetVariableValue(f.rt, "local"), "a");
    auto bad = f.dialogOf([&] { CreateVariable(f.rt, "a b", "", "f", 2, false); });
    EXPECT_EQ(bad.kind, "Syntax Error");
    EXPECT_EQ(bad.message, "Invalid variable name 'a b'");
}

TEST(VariableStore, FreedSlotsAreReusedHighestFirstAndStillCounted) {
    CoreFixture f;
    CreateVariable(f.rt, "g", "", "zoq.global", -1, false);
    enterFunction(f.rt, "f", 2);
    const int32_t first = CreateVariable(f.rt, "a", "", "f", 2, false);
    const int32_t second = CreateVariable(f.rt, "b", "", "f", 2, false);
    DeleteVariables(f.rt, 2);
    // Freeing the two locals does not lower the count: g and the two free slots still make 3.
    EXPECT_EQ(GetVariableValue(f.rt, "zoq.vars"), "3");
    // c takes the slot b had, the higher one, and d then takes a's, so the table does not grow.
    EXPECT_EQ(CreateVariable(f.rt, "c", "", "f", 2, false), second);
    EXPECT_EQ(CreateVariable(f.rt, "d", "", "f", 2, false), first);
    EXPECT_EQ(f.rt.VariableCount, 3);
}

TEST(VariableStore, NumericOperandsAreNormalised) {
    CoreFixture f;
    const struct {
        const char* operand;
        const char* value;
    } cases[] = {{"007", "7"}, {"1e3", "1000"}, {"&H1F", "31"}, {"1,000", "1"}, {".5", "0.5"}};
    // Reading stops at the comma, so 1,000 gives 1, while &H1F is hexadecimal, 16 + 15 = 31. The
    // empty Name marks a result that is a literal and not a stored variable.
    for (const auto& c : cases) {
        VariableRecord r = GetVariable(f.rt, c.operand);
        EXPECT_EQ(r.Value, c.value) << c.operand;
        EXPECT_TRUE(r.Name.empty());
    }
}

TEST(VariableStore, SystemVariablesCannotBeAssigned) {
    CoreFixture f;
    CreateVariable(f.rt, "zoq.args", "a b", "zoq.global", -1, false);
    CreateVariable(f.rt, "False", "0", "zoq.global", -1, false);
    for (const char* name : {"zoq.args", "ZOQ.ARGS", "false"}) {
        auto shown = f.dialogOf([&] { SetVariable(f.rt, name, "1"); });
        // The message repeats the name as the caller spelled it, not as it was created.
        EXPECT_EQ(shown.message, std::string("Cannot modify variable '") + name +
                                     "'.  The variable is a system variable.");
    }
    EXPECT_EQ(GetVariableValue(f.rt, "FALSE"), "0");
    auto numeric = f.dialogOf([&] { SetVariable(f.rt, "12", "1"); });
    EXPECT_EQ(numeric.message, "Cannot modify variable '12'");
}

TEST(VariableStore, TheRunningFunctionsNameIsItsReturnSlot) {
    CoreFixture f;
    // Two entries are needed because CallDepth 1 selects CallStack[1].
    f.rt.CallStack.resize(2);
    f.rt.CallDepth = 1;
    f.rt.CallStack[1].Name = "calc";
    f.rt.CallStack[1].IsReturnSlot = 1;
    enterFunction(f.rt, "calc", 2);
    SetVariable(f.rt, "calc", "42");
    EXPECT_EQ(GetVariableValue(f.rt, "CALC"), "42");
    EXPECT_EQ(GetVariable(f.rt, "calc").IsReturnSlot, 1);
    // Assigning to the return slot needs the exact spelling, whereas reading it as CALC above
    // works.
    auto shown = f.dialogOf([&] { SetVariable(f.rt, "Calc", "1"); });
    EXPECT_EQ(shown.message, "Undefined variable 'Calc'\r\nReason: Variable not found in stack");
    enterFunction(f.rt, "main", 1);
    auto inMain = f.dialogOf([&] { GetVariable(f.rt, "main"); });
    EXPECT_EQ(inMain.kind, "Syntax Error");
}

TEST(Arrays, DeclarationsElementsAndTheirChecks) {
    CoreFixture f;
    // The bound is inclusive, so a[3] has elements 0 to 3, and the initial value goes into the
    // element named in the brackets.
    CreateVariable(f.rt, "a[3]", "5", "main", 1, false);
    const int32_t slot = FindVariable(f.rt, "a", false);
    const VariableRecord& a = f.rt.VariableTable[static_cast<size_t>(slot)];
    EXPECT_EQ(a.UpperBound, 3);
    EXPECT_EQ(a.Elements.size(), 4);
    EXPECT_EQ(a.Elements.at(3), "5");
    // A fractional index is rounded, not cut off: 1.5 reaches element 2.
    SetVariable(f.rt, "a[1.5]", "x");
    EXPECT_EQ(f.rt.VariableTable[static_cast<size_t>(slot)].Elements.at(2), "x");
    auto range = f.dialogOf([&] { SetVariable(f.rt, "a[4]", "y"); });
    EXPECT_EQ(range.message,
              "Array element index out of range.  \r\nArray: 'a'\r\nIndex: '4'\r\nRange max: 3");
    // Empty brackets count as index -1 in an assignment, which fails the range check.
    auto empty = f.dialogOf([&] { SetVariable(f.rt, "a[]", "y"); });
    EXPECT_NE(empty.message.find("Index: '-1'"), std::string::npos);
    auto whole = f.dialogOf([&] { SetVariable(f.rt, "a", "y"); });
    EXPECT_EQ(whole.message, "Variable type mismatch: \r\na: dvar <-> darray");
    auto negative = f.dialogOf([&] { CreateVariable(f.rt, "b[-2]", "", "main", 1, false); });
    EXPECT_EQ(negative.message, "Array 'b': range has no values");
    auto unclosed = f.dialogOf([&] { CreateVariable(f.rt, "c[2", "", "main", 1, false); });
    EXPECT_EQ(unclosed.message, "Expected ']'");
    // One more than the largest 32-bit signed integer raises a Fault instead of the range dialog.
    EXPECT_THROW(SetVariable(f.rt, "a[2147483648]", "z"), Fault);
}

TEST(Arrays, EmptyBracketsAndComputedNegativeBounds) {
    CoreFixture f;
    CreateVariable(f.rt, "e[]", "", "main", 1, false);
    const VariableRecord& e =
        f.rt.VariableTable[static_cast<size_t>(FindVariable(f.rt, "e", false))];
    // Declared with empty brackets, e is already an array, with bound -1 and no elements.
    EXPECT_EQ(e.IsArray, -1);
    EXPECT_EQ(e.UpperBound, -1);
    EXPECT_TRUE(e.Elements.empty());
    CreateVariable(f.rt, "s", "", "main", 1, false);
    // s was created without brackets, so indexing it is a Fault even at 0.
    EXPECT_THROW(SetVariable(f.rt, "s[0]", "x"), Fault);
}

TEST(Arrays, ClosingBracketsCountDepthAndSkipQuotes) {
    // Positions count from 1 and the search starts just after the opening bracket. Here the
    // bracket at 4 raises the depth, the one at 6 lowers it again, and 7 closes the outer one.
    EXPECT_EQ(FindClosingBracket(3, "a[b[1]]", "["), 7);
    EXPECT_EQ(FindClosingBracket(3, "a[\"]\"]", "["), 6);
    EXPECT_EQ(FindClosingBracket(2, "(a, (b), c) rest", "("), 11);
    // 0 means that no closing bracket was found, which cannot be confused with a position.
    EXPECT_EQ(FindClosingBracket(3, "a[1", "["), 0);
}

}  // namespace
}  // namespace zoq
