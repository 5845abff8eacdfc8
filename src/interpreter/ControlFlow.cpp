// Conditionals, conditional loops, switch, return and the early exits. None of them builds a
// structure in advance: each decides where scanning continues when it runs, with the block
// finders. The counted loop lives in CountedLoop.cpp.
#include "interpreter/ControlFlow.h"

#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"
#include "quick/Quick.h"
#include "interpreter/BlockFinders.h"
#include "interpreter/Scanning.h"
#include "variables/Value.h"

namespace zoq {

namespace {

// The last character of the text is examined once more and the body ends.
Ending leaveBody(Runtime& rt, BodyRun& run) {
    run.Position = static_cast<int32_t>(rt.CurrentText.size()) - 1;
    return Ending::Advance;
}

// The body is entered, or passed to just after its loop.
Ending enterOrPass(Runtime& rt, BodyRun& run, int32_t pos, bool enters) {
    if (enters) {
        run.LoopEntered = true;
        run.Position = pos;
    } else {
        run.Position = FindLoopEnd(rt, pos, &loopMemoOf(run));
    }
    return Ending::Advance;
}

// The argument from start up to terminator as the body keeps it converted (a condition's "="
// compares), remembered with the statement once found; null when there is none (or in developer
// mode).
[[gnu::always_inline]] inline const BodyCache::Expression* keptArgument(Runtime& rt, BodyRun& run,
                                                                        int32_t start,
                                                                        std::string_view terminator,
                                                                        bool condition = true) {
    if (!run.body || rt.DevMode) return nullptr;
    if (const BodyCache::Expression* kept = run.body->statementExpression(run.Position)) {
        return kept;
    }
    const BodyCache::Expression* kept = KnownExpression(run.body, start, terminator, condition);
    run.body->keepStatementExpression(run.Position, kept);
    return kept;
}

Ending conditionalLoop(Runtime& rt, BodyRun& run, bool entersWhenTrue) {
    int32_t pos = run.Position + 9;
    const int32_t start = pos;
    // A condition the body keeps, with its loop found after it before, is only evaluated.
    const BodyCache::Expression* kept = keptArgument(rt, run, start, ";");
    if (kept && kept->loopFollows) {
        const bool holds = KeptConditionValue(rt, *kept) != 0;
        return enterOrPass(rt, run, kept->end, holds == entersWhenTrue);
    }
    const uint64_t before = rt.caches.reports;
    std::string read;
    const std::string* condition = KnownArgument(rt, pos, ";");
    if (!condition) {
        read = ReadArgument(rt, pos, ";", false);
        condition = &read;
    }
    const ReadPlace place{start, pos, ";", rt.caches.reports == before};
    if (!LoopWordFollows(rt, pos, loopMemoOf(run))) {
        ReportError(rt, kind::Syntax, "Expected 'loop'.", pos);
        return Ending::Stop;
    }
    const bool loopFoundCleanly = rt.caches.reports == before;
    // A condition must evaluate to a number; anything else is a type-mismatch fault.
    const bool holds = EvaluateReadCondition(rt, place, *condition) != 0;
    if (loopFoundCleanly) {
        kept = KnownExpression(rt, start, ";", true);
        if (kept && kept->end == pos) kept->loopFollows = true;
    }
    return enterOrPass(rt, run, pos, holds == entersWhenTrue);
}

}  // namespace

Ending IfStatement(Runtime& rt, BodyRun& run) {
    int32_t pos = run.Position + 3;
    // A condition the body keeps also keeps where its branch ends.
    if (const BodyCache::Expression* kept = keptArgument(rt, run, pos, "then")) {
        if (KeptConditionValue(rt, *kept) != 0) {
            run.Position = kept->end;
        } else if (kept->notTaken != 0) {
            run.Position = kept->notTaken;
        } else {
            const uint64_t before = rt.caches.reports;
            run.Position = FindIfEnd(rt, kept->end, true);
            if (rt.caches.reports == before) kept->notTaken = run.Position;
        }
        return Ending::Advance;
    }
    const bool holds = EvaluateCondition(rt, pos, "then") != 0;
    run.Position = holds ? pos : FindIfEnd(rt, pos, true);
    return Ending::Advance;
}

// Met at the end of a branch that ran: the rest of the chain is skipped up to its endif.
Ending ElseStatement(Runtime& rt, BodyRun& run) {
    run.Position = FindIfEnd(rt, run.Position + 3, false);
    return Ending::Reexamine;
}

Ending EndifStatement(Runtime& /*rt*/, BodyRun& run) {
    run.Position += 5;
    return Ending::Reexamine;
}

Ending DoUntilStatement(Runtime& rt, BodyRun& run) {
    return conditionalLoop(rt, run, false);
}

Ending DoWhileStatement(Runtime& rt, BodyRun& run) {
    return conditionalLoop(rt, run, true);
}

// Once a do of this run has admitted its body, every loop jumps back to the nearest do before it,
// which reads and tests its condition again.
Ending LoopStatement(Runtime& rt, BodyRun& run) {
    run.Position =
        run.LoopEntered ? FindLoopStart(rt, run.Position - 1, &loopMemoOf(run)) : run.Position + 4;
    return Ending::Advance;
}

Ending ExitDoStatement(Runtime& rt, BodyRun& run) {
    run.Position = FindLoopEnd(rt, run.Position + 8, &loopMemoOf(run));
    return Ending::Advance;
}

Ending ContinueStatement(Runtime& rt, BodyRun& run) {
    run.Position = FindLoopStart(rt, run.Position, &loopMemoOf(run));
    return Ending::Advance;
}

// When no label applies and the switch has no endswitch; either, the body ends here rather than
// restarting from its beginning.
namespace {

// Where the switch's value leads, the value as its argument's evaluation gives it; a whole
// number computed on numbers alone is the text that evaluation writes, without its stack.
int32_t switchTarget(Runtime& rt, BodyRun& run, int32_t pos) {
    if (const BodyCache::Expression* known = keptArgument(rt, run, pos, ";", false)) {
        const CompiledExpression& compiled = *known->compiled;
        KnownNumber number;
        if (compiled.quick && RunNumberValue(rt, *compiled.quick, compiled.steps, number)) {
            return findCaseOfWhole(rt, known->end, number.value);
        }
    }
    const std::string value = ReadArgument(rt, pos, ";", true);
    return findCase(rt, pos, value);
}

}  // namespace

Ending SwitchStatement(Runtime& rt, BodyRun& run) {
    const int32_t target = switchTarget(rt, run, run.Position + 7);
    if (target == 0) return Ending::Leave;
    run.Position = target;
    return Ending::Advance;
}

// Reaching the next label ends the switch: there is no fall-through.
Ending CaseStatement(Runtime& rt, BodyRun& run) {
    run.Position = findSwitchEnd(rt, run.Position + 5);
    return Ending::Advance;
}

Ending DefaultStatement(Runtime& rt, BodyRun& run) {
    run.Position = findSwitchEnd(rt, run.Position + 8);
    return Ending::Advance;
}

Ending BreakStatement(Runtime& rt, BodyRun& run) {
    run.Position = findSwitchEnd(rt, run.Position + 6);
    return Ending::Advance;
}

Ending EndswitchStatement(Runtime& /*rt*/, BodyRun& run) {
    run.Position += 10;
    return Ending::Advance;
}

// The value goes to the running call's return slot through an assignment to the function's name.
Ending ReturnStatement(Runtime& rt, BodyRun& run) {
    int32_t pos = run.Position + 7;
    EvaluateReturn(rt, run.body, pos, rt.CurrentFunction);
    return leaveBody(rt, run);
}

Ending ExitFunctionStatement(Runtime& rt, BodyRun& run) {
    return leaveBody(rt, run);
}

}  // namespace zoq
