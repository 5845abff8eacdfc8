#include "interpreter/VariableStatements.h"

#include <vector>

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"
#include "interpreter/Caches.h"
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

// A piece of a newvar's list: the name before its "=", the initial value after it.
void splitPiece(const std::string& piece, std::string& name, std::string& value) {
    const size_t equals = piece.find('=');
    name = trimBlanks(piece.substr(0, equals));
    value = equals == std::string::npos ? std::string() : trimBlanks(piece.substr(equals + 1));
}

// The list of the pieces, each name checked as CreateVariable checks it.
std::shared_ptr<const NewvarList> listOf(Runtime& rt, const std::vector<std::string>& pieces,
                                         int32_t end) {
    auto list = std::make_shared<NewvarList>();
    list->end = end;
    for (const std::string& piece : pieces) {
        NewvarList::Local& local = list->locals.emplace_back();
        splitPiece(piece, local.name.name, local.value);
        local.name.plain =
            IsValidVariableName(local.name.name) && local.name.name.find('[') == std::string::npos;
        local.name.entry = &rt.variableIndex.entryFor(local.name.name);
    }
    return list;
}

// The initial value, as CreateVariable evaluates it; the conversion is kept once it ran
// without a report.
std::string initialValue(Runtime& rt, const NewvarList::Local& local) {
    if (local.compiled) return EvaluateCompiled(rt, *local.compiled, local.value);
    const uint64_t before = rt.caches.reports;
    std::string value = EvaluateText(rt, local.value);
    if (rt.caches.reports == before) local.compiled = KeptExpression(rt, local.value, false);
    return value;
}

// CreateVariable of each piece, a plain name through its entry in the variable index.
void createLocals(Runtime& rt, const NewvarList& list) {
    for (const NewvarList::Local& local : list.locals) {
        if (!local.name.plain) {
            CreateVariable(rt, local.name.name, local.value, rt.CurrentFunction, rt.CurrentPid,
                           true);
            continue;
        }
        const int32_t slot =
            TakeSlot(rt, *local.name.entry, local.name.name, rt.CurrentFunction, rt.CurrentPid);
        if (slot == 0 || local.value.empty()) continue;
        std::string value = initialValue(rt, local);
        // The initializer may have grown the table: the slot is taken anew.
        rt.VariableTable[static_cast<size_t>(slot)].Value = std::move(value);
    }
}

Ending NewvarStatement(Runtime& rt, BodyRun& run) {
    // Developer mode logs each creation and reads the text afresh.
    BodyCache* body = rt.DevMode ? nullptr : run.body;
    const int32_t at = run.Position + 7;
    if (body) {
        if (const auto* kept = body->newvars.find(at, "")) {
            run.Position = (*kept)->end;
            createLocals(rt, **kept);
            return Ending::Advance;
        }
    }
    const uint64_t before = rt.caches.reports;
    const std::vector<std::string> pieces = readList(rt, run, 7);
    if (body && rt.caches.reports == before) {
        const std::shared_ptr<const NewvarList> list = listOf(rt, pieces, run.Position);
        body->newvars.put(at, "", list);
        createLocals(rt, *list);
        return Ending::Advance;
    }
    std::string name;
    std::string value;
    for (const std::string& piece : pieces) {
        splitPiece(piece, name, value);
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
    const std::string size = EvaluateText(rt, pieces[1]);
    const bool keep = first.compare(0, 9, "preserve ") == 0;
    const std::string name = keep ? trimBlanks(first.substr(9)) : first;
    const int32_t slot = FindVariable(rt, name, true);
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
    const int32_t bound = narrow32(n);
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    if (keep) {
        v.Elements.resize(int64_t{bound} + 1);
    } else {
        v.Elements.assign(int64_t{bound} + 1, std::string());
    }
    v.UpperBound = bound;
    return Ending::Advance;
}

}  // namespace zoq
