// Finding the other end of a block by scanning CurrentText at the moment it is needed.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime.h"

namespace zoq {

bool CheckIfAlone(const Runtime& rt, int32_t keywordPos, int32_t keywordLen);
int32_t findCase(Runtime& rt, int32_t startPos, const std::string& caseValue);
int32_t findSwitchEnd(Runtime& rt, int32_t startPos);
int32_t FindLoopEnd(Runtime& rt, int32_t startPos);
int32_t FindLoopStart(Runtime& rt, int32_t startPos);
int32_t FindIfEnd(Runtime& rt, int32_t startPos, bool useElse);
int32_t FindForEnd(Runtime& rt, int32_t startPos, const std::string& var);

}  // namespace zoq
