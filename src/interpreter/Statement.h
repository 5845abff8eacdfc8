// What every statement handler sees: the run of LinkCode it belongs to, and how it ends.
#pragma once

#include <cstdint>
#include <memory>

#include "Runtime.h"
#include "interpreter/LoopMemo.h"

namespace zoq {

// Advance: the loop adds 1 to Position. Reexamine: Position is examined as it is (endif, else).
// Leave: the end-of-body steps run. Stop: LinkCode returns at once. Terminate: the program ends.
enum class Ending { Advance, Reexamine, Leave, Stop, Terminate };

// State of one run of LinkCode.
struct BodyRun {
    int32_t Position = 1;
    int32_t Length = 0;
    bool LoopEntered = false;
    bool IsMain = false;
    // The caches of the running text as the statement that runs found them (null: none).
    BodyCache* body = nullptr;
    std::unique_ptr<LoopMemo> loops;  // made by the first loop statement that needs it
};

inline LoopMemo& loopMemoOf(BodyRun& run) {
    if (!run.loops) run.loops = std::make_unique<LoopMemo>();
    return *run.loops;
}

using StatementHandler = Ending (*)(Runtime& rt, BodyRun& run);

}  // namespace zoq
