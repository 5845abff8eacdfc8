#include "variables/Variables.h"

#include <time.h>

#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Evaluator.h"
#include "host/MemoryLimit.h"
#include "net/HostLookup.h"
#include "terminal/Frontend.h"
#include "variables/Arrays.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

namespace {

const char* const kCrLf = "\r\n";

// The dot lets zoq.ip and zoq.host pass the name check when they are created as globals.
bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '[' || c == ']' || c == '_';
}

void logCreation(Runtime& rt, const VariableRecord& v, const std::string& name, int32_t bound,
                 bool isArray) {
    std::string head = "Var +> " + name;
    if (isArray) head += "[" + IntText(bound) + "]";
    DebugLog(rt, head + " -> " + v.Owner + " (pid: " + IntText(v.Pid) + ")");
    std::string body = isArray ? "(array, " + IntText(bound) + ")"
                               : (v.Value.empty() ? std::string("(no value)") : v.Value.str());
    DebugLog(rt, "    +> " + body);
    DebugLog(rt, "    +> created");
}

// Uses the reason left by the latest FindVariable, so build the message before another lookup
// clears it.
std::string undefinedMessage(const Runtime& rt, const std::string& name) {
    return "Undefined variable '" + name + "'" + kCrLf + "Reason: " + rt.MissReason;
}

// The name without the blanks around it; storage holds the copy when there are any.
const std::string& trimmed(const std::string& name, std::string& storage) {
    // The result refers either to name or to storage, so both must outlive it. A name without
    // outer blanks is not copied.
    if (name.empty() || (name.front() != ' ' && name.back() != ' ')) return name;
    storage = trimBlanks(name);
    return storage;
}

// The local time of day, e.g. "3:04:05 PM".
std::string localTime() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char buffer[32];
    strftime(buffer, sizeof buffer, ":%M:%S %p", &local);
    // Hour 0 and hour 12 both become 12, and 15 becomes 3. The hour is written apart from strftime
    // to keep it free of a leading zero.
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return std::to_string(hour) + buffer;
}

// Milliseconds since boot, wrapping as a signed 32-bit number.
int32_t tickCount() {
    struct timespec ts;
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
    // Going through uint32_t keeps the low 32 bits: 3000000000 ms comes out as -1294967296. The
    // value first turns negative after about 24.9 days.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

// The computed system variables; false when the name is none of them. The host's name and
// address are looked up once and kept as globals.
bool computedSystemVariable(Runtime& rt, const std::string& name, std::string& value) {
    if (name == "zoq.ip" || name == "zoq.host") {
        value = name == "zoq.ip" ? GetIP(rt, std::string()) : GetHostName(rt);
        // Pid -1 makes the variable visible to every call, so FindVariable answers later reads
        // before this function is asked. Evaluation is off because the value is finished text, not
        // an expression.
        CreateVariable(rt, name, value, "zoq.global", -1, false);
    } else if (name == "zoq.tick") {
        value = IntText(tickCount());
    } else if (name == "zoq.time") {
        value = localTime();
    } else if (name == "zoq.vars") {
        // Free slots count too, since deleting a call's variables does not lower VariableCount.
        value = IntText(rt.VariableCount);
    } else if (name == "zoq.text") {
        value = rt.frontend ? rt.frontend->text() : std::string();
    } else {
        return false;
    }
    return true;
}

}  // namespace

int32_t GrowVariableTable(Runtime& rt) {
    const int32_t slot = narrow32(int64_t{rt.VariableCount} + 1);
    rt.VariableCount = slot;
    rt.VariableTable.resize(static_cast<size_t>(slot) + 1);
    return slot;
}

int32_t ReportVariableExists(Runtime& rt, const std::string& name) {
    ReportError(rt, kind::RunTime,
                "Cannot create variable '" + name + "'.  The variable already exists.",
                rt.ScanPosition);
    return 0;
}

void LogParameter(Runtime& rt, const VariableRecord& v, const std::string& name) {
    logCreation(rt, v, name, 0, false);
}

bool IsSystemNameSpelled(std::string_view name) {
    // substr stops at the end of a shorter name, so "zo" is compared whole and simply does not
    // match.
    return equalsNoCase(name.substr(0, 4), "zoq.") || equalsNoCase(name, "true") ||
           equalsNoCase(name, "false");
}

bool IsOwnFunctionName(const Runtime& rt, std::string_view name) {
    // Within a function its name stands for the record of its result; main is excluded in whatever
    // case it is written.
    return equalsNoCase(name, rt.CurrentFunction) && !equalsNoCase(rt.CurrentFunction, "main");
}

bool IsValidVariableName(const std::string& name) {
    std::string storage;
    const std::string& t = trimmed(name, storage);
    // The empty test must come first, as the next check reads t[0].
    if (t.empty() || IsNumericText(t)) return false;
    if (t[0] >= '0' && t[0] <= '9') return false;
    if (t.size() > 128) return false;
    for (char c : t) {
        if (!isNameCharacter(c)) return false;
    }
    return true;
}

int32_t CreateVariable(Runtime& rt, const std::string& nameIn, const std::string& initialValue,
                       const std::string& owner, int32_t pid, bool evaluate) {
    std::string name = trimBlanks(nameIn);
    int32_t bound = 0;
    const bool isArray = name.find('[') != std::string::npos;
    if (isArray && !ParseArrayIndex(rt, name, bound)) return 0;
    if (!IsValidVariableName(name)) {
        ReportError(rt, kind::Syntax, "Invalid variable name '" + name + "'", rt.ScanPosition);
        return 0;
    }
    const int32_t slot = TakeSlot(rt, rt.variableIndex.entryFor(name), name, owner, pid);
    if (slot == 0) return 0;
    std::string value = initialValue;
    if (!value.empty() && evaluate) value = EvaluateText(rt, value);
    // The initializer may have grown the table: take the slot anew.
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    if (isArray) {
        v.UpperBound = bound;
        v.IsArray = -1;
        if (bound >= 0) v.Elements.assign(int64_t{bound} + 1, value);
    } else {
        v.Value = std::move(value);
    }
    if (rt.DevMode) logCreation(rt, v, name, bound, isArray);
    return slot;
}

int32_t FindVariable(Runtime& rt, const std::string& nameIn, bool reportIfMissing) {
    std::string storage;
    const std::string& name = trimmed(nameIn, storage);
    rt.MissReason.clear();
    if (!name.empty()) {
        // As a scan from slot 1 would find: the lowest visible slot wins; without one, the
        // last same-named slot of another call gives the reason.
        const int32_t visible = rt.variableIndex.lowestVisible(name, rt.CurrentPid);
        if (visible != -1) return visible;
        const int32_t other = rt.variableIndex.highest(name);
        if (other != -1) {
            rt.MissReason = std::string("Possible variable ownership mismatch ") + kCrLf + "(" +
                            rt.CurrentFunction.str() + " <-> " +
                            rt.VariableTable[static_cast<size_t>(other)].Owner + ")";
        }
    }
    if (rt.MissReason.empty()) rt.MissReason = "Variable not found in stack";
    if (reportIfMissing) {
        ReportError(rt, kind::RunTime, undefinedMessage(rt, name), rt.ScanPosition);
    }
    return -1;
}

VariableRecord GetVariable(Runtime& rt, const std::string& nameIn) {
    std::string storage;
    const std::string& name = trimmed(nameIn, storage);
    VariableRecord record;
    if (IsNumericText(name)) {
        record.Value = NumberToText(NumericValue(name));
        return record;
    }
    if (name.empty()) return record;
    const int32_t slot = FindVariable(rt, name, false);
    if (slot != -1) return rt.VariableTable[static_cast<size_t>(slot)];
    if (computedSystemVariable(rt, name, record.Value.overwrite())) {
        record.Name = name;
        return record;
    }
    if (IsOwnFunctionName(rt, name)) {
        return rt.CallStack[static_cast<size_t>(rt.CallDepth)];
    }
    ReportError(rt, kind::Syntax, undefinedMessage(rt, name), rt.ScanPosition);
    return VariableRecord();
}

// GetVariable's value, read in place when the name is a variable.
std::string GetVariableValue(Runtime& rt, const std::string& nameIn) {
    std::string storage;
    const std::string& name = trimmed(nameIn, storage);
    if (!name.empty() && !IsNumericText(name)) {
        const int32_t slot = FindVariable(rt, name, false);
        if (slot != -1) return rt.VariableTable[static_cast<size_t>(slot)].Value;
    }
    return GetVariable(rt, name).Value;
}

void SetVariable(Runtime& rt, const std::string& nameIn, const std::string& value) {
    std::string name = trimBlanks(nameIn);
    if (IsNumericText(name)) {
        ReportError(rt, kind::RunTime, "Cannot modify variable '" + name + "'", rt.ScanPosition);
        return;
    }
    if (name.empty()) return;
    int32_t index = 0;
    const bool element = name.find('[') != std::string::npos;
    if (element && !ParseArrayIndex(rt, name, index)) return;
    const int32_t slot = FindVariable(rt, name, false);
    if (slot == -1) {
        if (rt.CurrentFunction != "main" && name == rt.CurrentFunction) {
            rt.CallStack[static_cast<size_t>(rt.CallDepth)].Value = value;
            return;
        }
        ReportError(rt, kind::RunTime, undefinedMessage(rt, name), rt.ScanPosition);
        return;
    }
    if (IsSystemName(name)) {
        ReportError(rt, kind::RunTime,
                    "Cannot modify variable '" + name + "'.  The variable is a system variable.",
                    rt.ScanPosition);
        return;
    }
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    if (element) {
        if (!CheckArrayIndex(rt, v.UpperBound, index, v)) return;
        rt.VariableTable[static_cast<size_t>(slot)].Elements.mutableAt(index) = value;
        return;
    }
    if (v.IsArray) {
        ReportError(rt, kind::RunTime,
                    std::string("Variable type mismatch: ") + kCrLf + v.Name + ": dvar <-> darray",
                    rt.ScanPosition);
        return;
    }
    v.Value = value;
}

// Freeing never fails for want of memory: the index's lists of free slots grow as slots are freed.
void DeleteOwnedVariables(Runtime& rt, int32_t pid) {
    const LimitSetAside aside;
    rt.variableIndex.freeSlotsOf(pid, [&rt](int32_t slot) {
        // The name and owner stay for the next variable of the slot, most often the same
        // parameter of the next call; the index alone says the slot is free.
        VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
        v.Value.clear();
        v.Pid = -1;
        v.IsArray = 0;
        v.UpperBound = 0;
        v.Elements.clear();
    });
}

void TruncateVariables(Runtime& rt, int32_t count) {
    rt.variableIndex.truncate(count);
    rt.VariableCount = count;
}

}  // namespace zoq
