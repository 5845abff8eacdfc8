// The statements that move the scan position: if/else/endif, do/loop, for/next, switch, the early
// exits and return; and the counted-loop stack.
#pragma once

#include <cstdint>

#include "interpreter/Statement.h"

namespace zoq {

Ending EndifStatement(Runtime& rt, BodyRun& run);
Ending ElseStatement(Runtime& rt, BodyRun& run);
Ending IfStatement(Runtime& rt, BodyRun& run);
Ending DoUntilStatement(Runtime& rt, BodyRun& run);
Ending DoWhileStatement(Runtime& rt, BodyRun& run);
Ending LoopStatement(Runtime& rt, BodyRun& run);
Ending ForStatement(Runtime& rt, BodyRun& run);
Ending NextStatement(Runtime& rt, BodyRun& run);
Ending SwitchStatement(Runtime& rt, BodyRun& run);
Ending CaseStatement(Runtime& rt, BodyRun& run);
Ending DefaultStatement(Runtime& rt, BodyRun& run);
Ending BreakStatement(Runtime& rt, BodyRun& run);
Ending EndswitchStatement(Runtime& rt, BodyRun& run);
Ending ReturnStatement(Runtime& rt, BodyRun& run);
Ending ExitDoStatement(Runtime& rt, BodyRun& run);
Ending ContinueStatement(Runtime& rt, BodyRun& run);
Ending ExitForStatement(Runtime& rt, BodyRun& run);
Ending ExitFunctionStatement(Runtime& rt, BodyRun& run);

// Drops the counted-loop records of one call frame from the top of the loop stack.
void PopForLoopsOf(Runtime& rt, int32_t pid);
// Most often the call had no loop of its own: the caller's, if any, is on top.
inline void PopForLoops(Runtime& rt, int32_t pid) {
    if (rt.ForCount > 0 && static_cast<size_t>(rt.ForCount) < rt.ForStack.size() &&
        rt.ForStack[static_cast<size_t>(rt.ForCount)].Pid == pid) {
        PopForLoopsOf(rt, pid);
    }
}

}  // namespace zoq
