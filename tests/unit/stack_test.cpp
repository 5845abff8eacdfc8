// The evaluation stacks: entries, markers, the limits and the count of live stacks.
#include "expression/Stack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fault.h"
#include "TestRuntime.h"
#include "host/MemoryLimit.h"

namespace zoq {
namespace {

using unittest::faultText;
using unittest::TestRuntime;

TEST(EvaluationStack, PopsWhatWasPushedLastFirst) {
    Runtime rt;
    EvaluationStack stack(rt);
    EXPECT_EQ(stack.count(), 0);
    VariableRecord named;
    named.Name = "v";
    named.Value = "9";
    named.Slot = 4;
    stack.pushValue("1");
    stack.pushRecord(named);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.top().Name, "v");
    const VariableRecord back = stack.popRecord();
    EXPECT_EQ(back.Name, "v");
    EXPECT_EQ(back.Slot, 4);
    const VariableRecord plain = stack.popRecord();
    EXPECT_EQ(plain.Value, "1");
    EXPECT_EQ(plain.Name, "");
    EXPECT_EQ(plain.IsArray, 0);
    EXPECT_EQ(stack.count(), 0);
}

// An empty stack, new or emptied, has nothing to give: that is a subscript fault.
TEST(EvaluationStack, FaultsWhenEmpty) {
    Runtime rt;
    EvaluationStack stack(rt);
    const std::string subscript = faultText(raiseSubscriptOutOfRange);
    EXPECT_EQ(faultText([&] { stack.popValue(); }), subscript);
    stack.pushValue("x");
    EXPECT_EQ(stack.popValue(), "x");
    EXPECT_EQ(faultText([&] { stack.popRecord(); }), subscript);
    EXPECT_EQ(faultText([&] { stack.top(); }), subscript);
    EXPECT_FALSE(stack.topIsMarker(")"));
}

// Only a pushed marker is a marker: a value or a variable holding ")" is an ordinary entry.
TEST(EvaluationStack, TellsMarkersFromValuesWithTheSameText) {
    Runtime rt;
    EvaluationStack stack(rt);
    VariableRecord variable;
    variable.Name = "p";
    variable.Value = ")";
    stack.pushMarker(")");
    EXPECT_TRUE(stack.topIsMarker(")"));
    EXPECT_FALSE(stack.topIsMarker("]"));
    stack.pushValue(")");
    EXPECT_FALSE(stack.topIsMarker(")"));
    stack.pushRecord(variable);
    EXPECT_FALSE(stack.topIsMarker(")"));
    stack.pushMarker("]");
    EXPECT_TRUE(stack.topIsMarker("]"));
    EXPECT_EQ(stack.popValue(), "]");
    EXPECT_EQ(stack.popValue(), ")");
    EXPECT_EQ(stack.popValue(), ")");
    EXPECT_EQ(stack.popValue(), ")");
}

// Memory bounds the entries: a stack holds more than a 16-bit count and gives them back in order.
TEST(EvaluationStack, HoldsEntriesPastSixteenBits) {
    Runtime rt;
    EvaluationStack stack(rt);
    for (int i = 0; i < 40000; ++i)
        stack.pushValue(std::to_string(i));
    EXPECT_EQ(stack.count(), 40000);
    for (int i = 39999; i >= 0; --i)
        ASSERT_EQ(stack.popValue(), std::to_string(i));
    BoundedStack<std::string> texts;
    for (int i = 0; i < 40000; ++i)
        texts.push("(");
    EXPECT_EQ(texts.count(), 40000);
}

// Running out of memory unwinds through the evaluation stacks of every level it nests: letting a
// stack go keeps its storage for the next one without a byte past the limit.
TEST(EvaluationStack, IsLetGoWithNoMemoryLeft) {
    Runtime rt;
    auto stack = std::make_unique<EvaluationStack>(rt);
    stack->pushValue("kept storage");
    SetMemoryLimit(MemoryInUse());
    stack.reset();
    SetMemoryLimit(0);
    EXPECT_EQ(rt.StackPoolSize, 0);
    EXPECT_EQ(rt.caches.stacks().spare.size(), 1u);
}

// Stacks are counted while they live and released in the reverse order of their creation.
TEST(EvaluationStack, CountsLiveStacksUpToTheLimit) {
    Runtime rt;
    {
        EvaluationStack first(rt);
        EvaluationStack second(rt);
        EXPECT_EQ(rt.StackPoolSize, 2);
    }
    EXPECT_EQ(rt.StackPoolSize, 0);
    rt.StackPoolSize = kStackPoolLimit - 1;
    {
        EvaluationStack last(rt);
        EXPECT_EQ(rt.StackPoolSize, kStackPoolLimit);
        EXPECT_EQ(faultText([&] { EvaluationStack tooMany(rt); }), faultText(raiseOverflow));
        EXPECT_EQ(rt.StackPoolSize, kStackPoolLimit);
    }
    EXPECT_EQ(rt.StackPoolSize, kStackPoolLimit - 1);
}

// A full pool ends the evaluation as an "RPN Error", and an evaluation gives back its stacks
// whichever way it ends.
TEST(EvaluationStack, EvaluationsReleaseTheirStacks) {
    TestRuntime t;
    EXPECT_EQ(t.eval("1 + 2"), "3");
    EXPECT_EQ(t.rt.StackPoolSize, 0);
    t.failure("1 +");
    EXPECT_EQ(t.rt.StackPoolSize, 0);
    t.rt.StackPoolSize = kStackPoolLimit;
    const ErrorDialogContent shown = t.failure("1 + 2");
    EXPECT_EQ(shown.kind, "RPN Error");
    EXPECT_EQ(shown.message, faultText(raiseOverflow) + "\r\nExpression: 1 + 2");
    EXPECT_EQ(t.rt.StackPoolSize, kStackPoolLimit);
}

}  // namespace
}  // namespace zoq
