// Where the quick run finds what a step names: a scalar variable, an array and its element, the
// place an assignment writes. Each gives nothing (having changed nothing) where the full
// evaluation would report or do something unusual. Every step asks, so they are inline.
#pragma once

#include <cstdint>

#include "Fault.h"
#include "Runtime.h"
#include "expression/Compiled.h"
#include "quick/Value.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace quick {

struct ElementPlace {
    VariableRecord* array = nullptr;
    int32_t index = 0;
};

// The variable of a plain name; null when it is none, or is an array.
inline VariableRecord* scalarOf(Runtime& rt, const Step& s) {
    const int32_t slot = SlotOfName(rt, s);
    if (slot < 1) return nullptr;
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    return v.IsArray ? nullptr : &v;
}

// The array "name[" names: null when it is none, or the name is the function's own.
inline VariableRecord* arrayOf(Runtime& rt, const Step& s) {
    if (IsOwnFunctionName(rt, s.text)) {
        return nullptr;
    }
    const int32_t slot = SlotOfName(rt, s);
    if (slot < 1) return nullptr;
    VariableRecord& array = rt.VariableTable[static_cast<size_t>(slot)];
    return array.IsArray ? &array : nullptr;
}

// The element "name[index]" names, when it is one inside the array.
inline bool elementOf(Runtime& rt, const Step& s, QuickValue& index, ElementPlace& place) {
    VariableRecord* array = arrayOf(rt, s);
    if (!array) return false;
    const int32_t i = toInt32(index.value());
    if (i < 0 || i > array->UpperBound) return false;
    place = {array, i};
    return true;
}

// Where "name = value" writes: the variable, or inside a function its own name, the call's frame.
inline VariableRecord* nameTarget(Runtime& rt, const Step& s) {
    const int32_t slot = SlotOfName(rt, s);
    if (slot >= 1) {
        VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
        return v.IsArray ? nullptr : &v;
    }
    if (!IsOwnFunctionName(rt, s.text)) {
        return nullptr;
    }
    VariableRecord& frame = rt.CallStack[static_cast<size_t>(rt.CallDepth)];
    return frame.IsReturnSlot && !frame.IsArray ? &frame : nullptr;
}

// The number of a variable: false when it has none (an array, a text, no variable).
inline bool variableNumber(Runtime& rt, const Step& s, double& x) {
    const VariableRecord* v = scalarOf(rt, s);
    return v && v->Value.number(x);
}

// The element at a whole index that toInt32 keeps as it is, when elementOf finds it.
inline bool numberElement(Runtime& rt, const Step& s, double index, ElementPlace& place) {
    if (index < 0 || index > INT32_MAX) return false;
    const auto i = static_cast<int32_t>(index);
    if (static_cast<double>(i) != index) return false;
    VariableRecord* array = arrayOf(rt, s);
    if (!array || i > array->UpperBound) return false;
    place = {array, i};
    return true;
}

}  // namespace quick

}  // namespace zoq
