#include "expression/ElementAccess.h"

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "variables/Arrays.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

void reportMismatch(Runtime& rt, const std::string& name, const std::string& kinds) {
    ReportError(rt, kind::RunTime, "Variable type mismatch\r\n" + name + kinds, rt.ScanPosition);
}

// Inside a function its own name stands for its frame, which an assignment writes back to.
VariableRecord indexedRecord(Runtime& rt, const std::string& name) {
    if (IsOwnFunctionName(rt, name)) {
        VariableRecord frame = rt.CallStack[static_cast<size_t>(rt.CallDepth)];
        frame.IsReturnSlot = 1;
        return frame;
    }
    const int32_t slot = FindVariable(rt, name, false);
    if (slot < 1) raiseSubscriptOutOfRange();
    return rt.VariableTable[static_cast<size_t>(slot)];
}

}  // namespace

// An element used as the index is a value; only a whole array cannot be one.
VariableRecord ReadElement(Runtime& rt, const std::string& name, const VariableRecord& index) {
    VariableRecord record = indexedRecord(rt, name);
    if (index.IsArray && index.ElementIndex == -1) {
        reportMismatch(rt, index.Name, ": dvar <-> darray");
        return VariableRecord();
    }
    record.ElementIndex = toInt32(NumericValue(index.Value));
    if (record.ElementIndex < 0) return record;
    if (!record.IsArray) {
        reportMismatch(rt, record.Name, ": darray <-> dvar");
        return record;
    }
    // Outside the elements the check reports first, then the read itself is a subscript fault.
    CheckArrayIndex(rt, record.UpperBound, record.ElementIndex, record);
    record.Value = record.Elements.at(record.ElementIndex);
    return record;
}

}  // namespace zoq
