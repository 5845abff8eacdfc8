// Walks one body statement by statement, as the interpreter's scan loop meets them, but through
// every branch and every loop once and without running anything: the scanner's own table says
// which statement starts where, the argument readers read each statement's arguments up to the
// same terminators, and the block finders must find the other end of every block.
#pragma once

#include "checker/CheckState.h"

namespace zoq::check {

// What some editors write at the start of a UTF-8 file; the interpreter reads it as text.
inline constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// A function's body, or the whole script in plain code.
void WalkBody(CheckState& state, const Body& body);
// Functions mode: the text before the first declaration, where only comments and `newvar`
// statements count; every statement there is reported, because it never runs.
void WalkPrelude(CheckState& state, const std::string& script);

}  // namespace zoq::check
