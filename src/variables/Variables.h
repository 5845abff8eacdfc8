// The variable table: creation, lookup with ownership by call frame, reading and assignment,
// freeing a frame's variables, and the computed system variables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime.h"
#include "variables/Text.h"

namespace zoq {

bool IsValidVariableName(const std::string& name);
// The names a script cannot assign to: "zoq." names, True and False (any case).
bool IsSystemNameSpelled(std::string_view name);
// A name "zoq." starts, True or False, in any letter case. Only names that begin with one of
// their letters are compared.
inline bool IsSystemName(std::string_view name) {
    if (name.empty()) return false;
    const char first = static_cast<char>(name[0] | 0x20);
    return (first == 'z' || first == 't' || first == 'f') && IsSystemNameSpelled(name);
}
// Whether the name is the running function's own (any case), which inside a function other
// than main stands for its call frame.
bool IsOwnFunctionName(const Runtime& rt, std::string_view name);
// Returns the slot, 0 when nothing was created (the reason has been reported).
int32_t CreateVariable(Runtime& rt, const std::string& name, const std::string& initialValue,
                       const std::string& owner, int32_t pid, bool evaluate);
// Slot of the lowest visible variable of that name, -1 when none (MissReason says why).
// A parameter's name, trimmed, whether CreateVariable would take it as a plain scalar's name
// (valid, no element), and its entry in the variable index.
struct Parameter {
    std::string name;
    bool plain = false;
    VariableIndex::Holders* entry = nullptr;
};
// A new slot at the end of the table.
[[gnu::noinline]] int32_t GrowVariableTable(Runtime& rt);
// Reports that a variable of the name is visible already; 0.
[[gnu::noinline, gnu::cold]] int32_t ReportVariableExists(Runtime& rt, const std::string& name);
// The developer-mode lines of a new parameter.
[[gnu::noinline, gnu::cold]] void LogParameter(Runtime& rt, const VariableRecord& v,
                                               const std::string& name);
// A slot for a new variable of a checked, trimmed name, entered in the index; 0 when the name
// is visible already (reported). Only whether it is visible matters here, not why it is not.
// The slot is the free one with the highest number, else a new one at the end.
[[gnu::always_inline]] inline int32_t TakeSlot(Runtime& rt, VariableIndex::Holders& entry,
                                               const std::string& name, const std::string& owner,
                                               int32_t pid) {
    if (rt.variableIndex.mayBeVisible(entry, rt.CurrentPid) &&
        rt.variableIndex.lowestVisibleIn(entry, rt.CurrentPid) != -1) {
        return ReportVariableExists(rt, name);
    }
    const int32_t reused = rt.variableIndex.highestFree();
    const int32_t slot = reused != -1 ? reused : GrowVariableTable(rt);
    // The slot's record is filled field by field, so that its texts keep their storage.
    VariableRecord& fresh = rt.VariableTable[static_cast<size_t>(slot)];
    assignText(fresh.Name, name);
    fresh.Value.clear();
    assignText(fresh.Owner, owner);
    fresh.Pid = pid;
    fresh.IsArray = 0;
    fresh.Elements.clear();
    fresh.ElementIndex = -1;
    fresh.UpperBound = 0;
    fresh.Slot = slot;
    fresh.IsReturnSlot = 0;
    rt.variableIndex.addToCall(entry, pid, slot);
    return slot;
}
// CreateVariable of a plain parameter (its value as given), through the entry.
[[gnu::always_inline]] inline int32_t CreateParameter(Runtime& rt, const Parameter& parameter,
                                                      ValueText&& value, const std::string& owner,
                                                      int32_t pid) {
    const int32_t slot = TakeSlot(rt, *parameter.entry, parameter.name, owner, pid);
    if (slot == 0) return 0;
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    v.Value = std::move(value);
    if (rt.DevMode) LogParameter(rt, v, parameter.name);
    return slot;
}
int32_t FindVariable(Runtime& rt, const std::string& name, bool reportIfMissing);
// A copy of the record an operand name stands for (numbers, variables, system variables, the
// running function's own name); reports an undefined name and returns an empty record.
VariableRecord GetVariable(Runtime& rt, const std::string& name);
std::string GetVariableValue(Runtime& rt, const std::string& name);
void SetVariable(Runtime& rt, const std::string& name, const std::string& value);
// Frees every variable of the call pid; a call whose variables are gone already costs a test.
void DeleteOwnedVariables(Runtime& rt, int32_t pid);
inline void DeleteVariables(Runtime& rt, int32_t pid) {
    if (!rt.variableIndex.ownsNone(pid)) DeleteOwnedVariables(rt, pid);
}
// Cuts the table back to its first count slots (the globals of linking in plain-code mode).
void TruncateVariables(Runtime& rt, int32_t count);

}  // namespace zoq
