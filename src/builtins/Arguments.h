// The argument checks every built-in shares, as one place: reading an argument as text, as a
// strict number, as a 16- or 32-bit integer, and writing the usual kinds of result. A check that
// fails raises the platform fault, which the evaluator reports as an "RPN Error" naming the
// expression; no built-in builds its own message for these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Fault.h"
#include "variables/Record.h"
#include "variables/Value.h"

namespace zoq::args {

using List = std::vector<VariableRecord>;

// The Value of argument i; the dispatcher has checked the count, so i is always present.
inline const std::string& text(const List& a, size_t i) {
    return a[i].Value;
}
// StrictNumber of argument i: a text that is not a number is a type mismatch.
inline double number(const List& a, size_t i) {
    return StrictNumber(a[i].Value);
}
// StrictInteger of argument i, halves to even; beyond the width an overflow.
inline int32_t integer(const List& a, size_t i) {
    return StrictInteger32(a[i].Value);
}
inline int16_t integer16(const List& a, size_t i) {
    return StrictInteger16(a[i].Value);
}
// A count or length that must not be negative.
inline int32_t count(const List& a, size_t i) {
    const int32_t n = integer(a, i);
    if (n < 0) raiseInvalidArgument();
    return n;
}
// A 1-based start position that must be 1 or more.
inline int32_t start(const List& a, size_t i) {
    const int32_t n = integer(a, i);
    if (n < 1) raiseInvalidArgument();
    return n;
}

// Results. Truth values are written "True"/"False"; the dispatcher turns them into "1"/"0".
inline void truth(VariableRecord& result, bool value) {
    result.Value = value ? "True" : "False";
}
inline void integerText(VariableRecord& result, int64_t value) {
    result.Value = IntText(value);
}

}  // namespace zoq::args
