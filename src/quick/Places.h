// Where the quick run finds what a step names: a scalar variable, an array and its element, the
// place an assignment writes. Each gives nothing (having changed nothing) where the full
// evaluation would report or do something unusual.
#pragma once

#include <cstdint>

#include "Runtime.h"
#include "expression/Compiled.h"

namespace zoq {

struct QuickValue;

namespace quick {

struct ElementPlace {
    VariableRecord* array = nullptr;
    int16_t index = 0;
};

// The variable of a plain name; null when it is none, or is an array.
VariableRecord* scalarOf(Runtime& rt, const Step& s);
// The array "name[" names: null when it is none, or the name is the function's own.
VariableRecord* arrayOf(Runtime& rt, const Step& s);
// The element "name[index]" names, when it is one inside the array.
bool elementOf(Runtime& rt, const Step& s, QuickValue& index, ElementPlace& place);
// The element at a whole index that toInt16 keeps as it is, when elementOf finds it.
bool numberElement(Runtime& rt, const Step& s, double index, ElementPlace& place);
// Where "name = value" writes: the variable, or inside a function its own name, the call's frame.
VariableRecord* nameTarget(Runtime& rt, const Step& s);
// The number of a variable: false when it has none (an array, a text, no variable).
bool variableNumber(Runtime& rt, const Step& s, double& x);

}  // namespace quick

}  // namespace zoq
