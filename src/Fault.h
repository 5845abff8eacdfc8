// A fault of the platform: a text that must be a number is not one, an overflow, a subscript out
// of range, a division by zero, a bad file number. One exception type for all of them; it unwinds
// only to the handlers of the scanner, the evaluator, the loader and start-up, and the socket
// command handler, which report it with its description.
#pragma once

#include <stdexcept>
#include <string>

namespace zoq {

class Fault : public std::runtime_error {
  public:
    explicit Fault(const std::string& description) : std::runtime_error(description) {}
};

[[noreturn]] void raiseTypeMismatch();
[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseSubscriptOutOfRange();
[[noreturn]] void raiseDivisionByZero();
[[noreturn]] void raiseInvalidArgument();
[[noreturn]] void raiseOutOfStringSpace();

}  // namespace zoq
