/*
 * Declares and resizes script variables from comma-separated lists. Both statements take their
 * pieces from readList, which also moves run.Position past the ";", and trim the names themselves.
 * Resizing works directly on the record in rt.VariableTable, where UpperBound must stay one less
 * than the number of Elements.
 */
#include "interpreter/VariableStatements.h"

#include <vector>

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Evaluator.h"
#include "interpreter/Scanning.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

// The pieces of a statement's list; a list that yields none is a fault when it is indexed.
std::vector<std::string> readList(Runtime& rt, BodyRun& run, int32_t keywordLength) {
    run.Position += keywordLength;
    const std::string raw = ReadArgument(rt, run.Position, ";", false);
    std::vector<std::string> pieces = SplitArguments(rt, raw, ",");
    if (pieces.empty()) raiseSubscriptOutOfRange();
    return pieces;
}

}  // namespace

Ending NewvarStatement(Runtime& rt, BodyRun& run) {
    for (const std::string& piece : readList(rt, run, 7)) {
        // Only the first "=" divides name from value, so a = b = c gives the name a and the value
        // b = c. Without one, substr takes the whole piece and the value is empty.
        const size_t equals = piece.find('=');
        const std::string name = trimBlanks(piece.substr(0, equals));
        const std::string value =
            equals == std::string::npos ? std::string() : trimBlanks(piece.substr(equals + 1));
        CreateVariable(rt, name, value, rt.CurrentFunction, rt.CurrentPid, true);
    }
    return Ending::Advance;
}

Ending ResizeStatement(Runtime& rt, BodyRun& run) {
    const std::vector<std::string> pieces = readList(rt, run, 7);
    if (pieces.size() != 2) {
        ReportError(rt, kind::Syntax, "Wrong number of arguments for resize()", run.Position);
        return Ending::Stop;
    }
    const std::string first = trimBlanks(pieces[0]);
    // Evaluated before the slot is looked up, so no table index is held across the evaluation.
    const std::string size = EvaluateText(rt, pieces[1]);
    const bool keep = first.compare(0, 9, "preserve ") == 0;
    const std::string name = keep ? trimBlanks(first.substr(9)) : first;
    const int16_t slot = FindVariable(rt, name, true);
    if (slot == -1) raiseSubscriptOutOfRange();
    const std::string varName = rt.VariableTable[static_cast<size_t>(slot)].Name;
    if (!rt.VariableTable[static_cast<size_t>(slot)].IsArray) {
        ReportError(rt, kind::RunTime,
                    "Variable type mismatch: \r\n" + varName + ": darray <-> dvar",
                    rt.ScanPosition);
    }
    const double wanted = NumericValue(size);
    if (wanted < 0) {
        ReportError(rt, kind::RunTime, "Array '" + varName + "': range has no values",
                    rt.ScanPosition);
    }
    const int32_t n = toInt32(wanted);
    if (n < 0) raiseSubscriptOutOfRange();
    // The upper bound is 16-bit: refuse before allocating, not after.
    const int16_t bound = narrow16(n);
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    if (keep) {
        // A bound of 10 makes 11 elements, 0 to 10. Here those up to the new bound keep their
        // values; the other branch empties them all.
        v.Elements.resize(int64_t{bound} + 1);
    } else {
        v.Elements.assign(int64_t{bound} + 1, std::string());
    }
    v.UpperBound = bound;
    return Ending::Advance;
}

}  // namespace zoq
