// Finding the other end of a block by scanning CurrentText at the moment it is needed.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime.h"
#include "interpreter/LoopMemo.h"

namespace zoq {

bool CheckIfAlone(const Runtime& rt, int32_t keywordPos, int32_t keywordLen);
int32_t findCase(Runtime& rt, int32_t startPos, const std::string& caseValue);
// findCase of a whole number below 1E+15 in size, whose text is its digits.
int32_t findCaseOfWhole(Runtime& rt, int32_t startPos, double whole);
int32_t findSwitchEnd(Runtime& rt, int32_t startPos);
// The loop finders take the memo of the body's run when they have one (same results, each
// nested block matched once).
int32_t FindLoopEnd(Runtime& rt, int32_t startPos, LoopMemo* memo = nullptr);
// Whether a "loop" stands outside quotes after startPos: ContainsOutsideQuotes for "loop",
// answered from the memo when an earlier start had the same outcome.
bool LoopWordFollows(Runtime& rt, int32_t startPos, LoopMemo& memo);
int32_t FindLoopStart(Runtime& rt, int32_t startPos, LoopMemo* memo = nullptr);
int32_t FindIfEnd(Runtime& rt, int32_t startPos, bool useElse);
int32_t FindForEnd(Runtime& rt, int32_t startPos, const std::string& var);

}  // namespace zoq
