// The bracket syntax shared by declarations, assignments, the evaluator and the linker.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime.h"

namespace zoq {

// Splits "name[index]" into the bare name (trimmed) and the index (-1 for empty brackets).
// Reports and returns false on a missing "]" or an index written as a negative number.
bool ParseArrayIndex(Runtime& rt, std::string& name, int32_t& index);
// Position of the closing "]" (opening "[") or ")" (anything else) for a scan from start; 0 if
// none.
int32_t FindClosingBracket(int32_t start, const std::string& text, const std::string& opening);
// Reports "Array element index out of range..." and returns false outside 0..upperBound.
bool CheckArrayIndex(Runtime& rt, int32_t upperBound, int32_t index, const VariableRecord& array);

}  // namespace zoq
