// The pattern of `format`: C's printf conversions %d %i %u %x %X %o %e %f %g %s %c and %%, each
// with C's flags (- + space # 0), width and precision, a width or precision `*` taken from the
// next value. The values are texts: a numeric conversion reads its value as a strict number (a
// text that is no number is a type mismatch), the integer ones round it half to even as every
// integer argument is rounded, and %c takes a character code from 0 to 255. A conversion that is
// none of these, a `%` at the end, or a value missing for a conversion is an invalid argument.
#pragma once

#include <span>
#include <string>

#include "variables/Record.h"

namespace zoq {

std::string FormatValues(const std::string& pattern, std::span<const VariableRecord> values);

}  // namespace zoq
