// Writing through a record the evaluator took from its stack: a variable, one element of an array,
// a whole array, or the running function's return value. The write goes straight into the record
// where the value lives (its table slot or the call frame), so that storing one element costs the
// same for any array size and an element that the right-hand side changed meanwhile is kept.
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Evaluator.h"
#include "variables/Arrays.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

const char* const kCrLf = "\r\n";

bool isWholeArray(const VariableRecord& record) {
    return record.IsArray && record.ElementIndex == -1;
}

void reportNotIdentifier(Runtime& rt) {
    ReportError(rt, kind::Syntax, "Left side of the equation must be valid identifier",
                rt.ScanPosition);
}

void reportMismatch(Runtime& rt, const std::string& name, const std::string& kinds) {
    ReportError(rt, kind::RunTime, "Variable type mismatch" + std::string(kCrLf) + name + kinds,
                rt.ScanPosition);
}

// Where the target's value lives: the running call's frame for its return slot, else the table
// slot of the variable; null when the record has no such home (the result of another call, or a
// variable that has gone since the record was read).
VariableRecord* homeOf(Runtime& rt, const VariableRecord& target) {
    VariableRecord* home = nullptr;
    if (target.IsReturnSlot) {
        home = &rt.CallStack[static_cast<size_t>(rt.CallDepth)];
    } else if (target.Slot >= 1 && target.Slot <= rt.VariableCount &&
               rt.variableIndex.holds(static_cast<int32_t>(target.Slot))) {
        home = &rt.VariableTable[static_cast<size_t>(target.Slot)];
    }
    if (home && !equalsNoCase(home->Name, target.Name)) return nullptr;
    return home;
}

void assignWholeArray(Runtime& rt, VariableRecord& home, const VariableRecord& source) {
    if (!isWholeArray(source)) {
        reportMismatch(rt, source.Name, ": darray <-> dvar");
        return;
    }
    home.Elements = source.Elements;
    home.UpperBound = source.UpperBound;
}

// A whole array cannot be stored in a scalar or an element; the target keeps its value.
void assignValue(Runtime& rt, VariableRecord& home, int32_t index, VariableRecord& source) {
    if (isWholeArray(source)) {
        reportMismatch(rt, source.Name, ": dvar <-> darray");
        return;
    }
    if (!home.IsArray) {
        home.Value = std::move(source.Value);
        return;
    }
    if (!CheckArrayIndex(rt, home.UpperBound, index, home)) return;
    home.Elements.mutableAt(index) = source.Value.take();
}

}  // namespace

// System variables ("zoq." names, True, False) are refused as SetVariable refuses them.
void AssignRecord(Runtime& rt, VariableRecord& target, VariableRecord&& source) {
    if (target.Name.empty()) {
        reportNotIdentifier(rt);
        return;
    }
    if (!target.IsReturnSlot && IsSystemName(target.Name)) {
        ReportError(
            rt, kind::RunTime,
            "Cannot modify variable '" + target.Name + "'.  The variable is a system variable.",
            rt.ScanPosition);
        return;
    }
    // The target is a copy; holding on to its share of the elements would make the write below
    // copy the whole array.
    target.Elements.clear();
    VariableRecord* home = homeOf(rt, target);
    if (!home) {
        reportNotIdentifier(rt);
        return;
    }
    if (home->IsArray && target.ElementIndex <= -1) {
        assignWholeArray(rt, *home, source);
    } else {
        assignValue(rt, *home, target.ElementIndex, source);
    }
    target.ElementIndex = -1;
}

bool AssignWholeNumber(Runtime& rt, VariableRecord& target, double whole) {
    if (target.Name.empty() || (!target.IsReturnSlot && IsSystemName(target.Name))) return false;
    VariableRecord* home = homeOf(rt, target);
    if (!home || home->IsArray) return false;
    target.Elements.clear();
    home->Value.setWhole(whole);
    target.ElementIndex = -1;
    return true;
}

VariableRecord MakeValueRecord(const std::string& value, std::string& name) {
    if (name.empty()) name = "*KWOLBOWNS*";
    VariableRecord record;
    record.Name = name;
    record.Value = value;
    return record;
}

}  // namespace zoq
