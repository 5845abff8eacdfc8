/*
 * Turns each kind of fault into one fixed description, thrown as a Fault, which a handler reads
 * through what().
 */
#include "Fault.h"

namespace zoq {

void raiseTypeMismatch() {
    throw Fault("Type mismatch");
}
void raiseOverflow() {
    throw Fault("Overflow");
}
void raiseSubscriptOutOfRange() {
    throw Fault("Subscript out of range");
}
void raiseDivisionByZero() {
    throw Fault("Division by zero");
}
void raiseInvalidArgument() {
    throw Fault("Invalid procedure call or argument");
}
void raiseOutOfStringSpace() {
    throw Fault("Out of string space");
}

}  // namespace zoq
