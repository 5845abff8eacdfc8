#include "interpreter/Scanner.h"

#include <array>
#include <vector>

#include "Fault.h"
#include "debugger/Debugger.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"
#include "quick/Quick.h"
#include "functions/Calls.h"
#include "host/EndRequest.h"
#include "host/MemoryLimit.h"
#include "interpreter/BlockFinders.h"
#include "interpreter/ControlFlow.h"
#include "interpreter/HostStatements.h"
#include "interpreter/OutputStatements.h"
#include "interpreter/Scanning.h"
#include "interpreter/SocketStatements.h"
#include "interpreter/VariableStatements.h"
#include "terminal/Console.h"
#include "terminal/Frontend.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

Ending runExpression(Runtime& rt, BodyRun& run) {
    EvaluateArgument(rt, run.Position, ";", false);
    return Ending::Advance;
}

Ending SetStatement(Runtime& rt, BodyRun& run) {
    run.Position += 4;
    return runExpression(rt, run);
}

Ending CallStatement(Runtime& rt, BodyRun& run) {
    run.Position += 5;
    return runExpression(rt, run);
}

Ending comment(Runtime& rt, BodyRun& run, int32_t markLength) {
    const int32_t lineEnd = findText(rt.CurrentText, "\r\n", int64_t{run.Position} + markLength);
    if (lineEnd == 0) return Ending::Leave;
    run.Position = lineEnd;
    return Ending::Advance;
}

Ending QuoteComment(Runtime& rt, BodyRun& run) {
    return comment(rt, run, 1);
}
Ending SlashComment(Runtime& rt, BodyRun& run) {
    return comment(rt, run, 2);
}

enum class Match { Lowered, Exact, Alone };

struct Entry {
    const char* keyword;
    StatementHandler handler;
    Match match = Match::Lowered;
};

// The statement table, in the order of testing: the first entry that matches wins.
const std::vector<Entry>& statementTable() {
    static const std::vector<Entry> table = {
        {"endif", EndifStatement},
        {"else", ElseStatement},
        {"screenout ", ScreenoutStatement},
        {"screenput ", ScreenputStatement},
        {"screenin ", ScreeninStatement},
        {"getch ", GetchStatement},
        {"screenpass ", ScreenpassStatement},
        {"title ", TitleStatement},
        {"delete ", DeleteStatement},
        {"'", QuoteComment, Match::Exact},
        {"//", SlashComment, Match::Exact},
        {"box ", BoxStatement},
        {"resize ", ResizeStatement},
        {"pause ", PauseStatement},
        {"web ", WebStatement},
        {"open ", OpenStatement},
        {"wav ", WavStatement},
        {"newvar ", NewvarStatement},
        {"winsock ", WinsockStatement},
        {"sock[", SockStatement},
        {"do until ", DoUntilStatement},
        {"do while ", DoWhileStatement},
        {"loop", LoopStatement, Match::Alone},
        {"for ", ForStatement},
        {"next ", NextStatement},
        {"if ", IfStatement},
        {"switch ", SwitchStatement},
        {"case ", CaseStatement},
        {"default:", DefaultStatement},
        {"break;", BreakStatement},
        {"endswitch;", EndswitchStatement},
        {"set ", SetStatement},
        {"call ", CallStatement},
        {"return ", ReturnStatement},
        {"exit_do;", ExitDoStatement},
        {"continue;", ContinueStatement},
        {"exit_for;", ExitForStatement},
        {"exit_function;", ExitFunctionStatement},
        {"return;", ExitFunctionStatement},
        {"clear;", ClearStatement},
        {"hide;", HideStatement},
        {"show;", ShowStatement},
        {"cancel_input;", CancelInputStatement},
        {"open_cd;", OpenCdStatement},
        {"close_cd;", CloseCdStatement},
        {"disable_cad;", DisableCadStatement},
        {"enable_cad;", EnableCadStatement},
        {"show_controls;", ShowControlsStatement},
        {"hide_controls;", HideControlsStatement},
        {"doevents;", DoeventsStatement},
        {"finish;", FinishStatement},
        {"end;", EndStatement},
        {"pak;", PakStatement},
        {"pak_end;", PakEndStatement},
        {"clearlast;", ClearlastStatement},
        {"screen;", ScreenStatement},
    };
    return table;
}

// The table split by first character, each bucket keeping the table's order.
const std::array<std::vector<const Entry*>, 256>& buckets() {
    static const auto split = [] {
        std::array<std::vector<const Entry*>, 256> b;
        for (const Entry& e : statementTable()) {
            b[static_cast<unsigned char>(e.keyword[0])].push_back(&e);
        }
        return b;
    }();
    return split;
}

bool entryMatches(const Runtime& rt, const Entry& e, int32_t position) {
    switch (e.match) {
        case Match::Exact:
            return matchesExactAt(rt.CurrentText, position, e.keyword);
        case Match::Alone:
            return matchesAt(rt.CurrentText, position, e.keyword) && CheckIfAlone(rt, position, 4);
        case Match::Lowered:
            break;
    }
    return matchesAt(rt.CurrentText, position, e.keyword);
}

// The table entry whose keyword starts at the position, -1 when the text there is an expression.
int16_t findStatement(const Runtime& rt, int32_t position) {
    const char first = lowerChar(rt.CurrentText[static_cast<size_t>(position - 1)]);
    for (const Entry* e : buckets()[static_cast<unsigned char>(first)]) {
        if (entryMatches(rt, *e, position)) {
            return static_cast<int16_t>(e - statementTable().data());
        }
    }
    return -1;
}

// The table's entries, for the scan loop to reach without asking for the table each time.
const Entry* const kEntries = statementTable().data();

// The entry of "return " and a value.
int32_t returnEntry() {
    static const int32_t entry = [] {
        const std::vector<Entry>& table = statementTable();
        for (size_t k = 0; k < table.size(); ++k) {
            if (std::string_view(table[k].keyword) == "return ") return static_cast<int32_t>(k);
        }
        return -1000;  // no entry: no kind matches
    }();
    return entry;
}

// Runs an expression statement from its conversion; the position moves past its ";".
inline Ending runKnown(Runtime& rt, BodyRun& run, const BodyCache::Expression& known) {
    run.Position = known.end;
    RunConverted(rt, *known.compiled, known.text);
    return Ending::Advance;
}

// Which statement starts at a position depends on the text alone, so a body remembers it, and
// for an expression statement the conversion it found there.
[[gnu::noinline]] Ending dispatchAfresh(Runtime& rt, BodyRun& run, BodyCache* body) {
    int16_t found = 0;
    if (body) {
        int32_t& known = body->statements[static_cast<size_t>(run.Position)];
        if (known == 0) known = findStatement(rt, run.Position) + 2;
        found = static_cast<int16_t>((known & 0xff) - 2);
    } else {
        found = findStatement(rt, run.Position);
    }
    if (found >= 0) return kEntries[found].handler(rt, run);
    if (rt.DevMode || !body) return runExpression(rt, run);
    // An expression statement the body has converted already runs at once, and from now on
    // without asking for its conversion again.
    const BodyCache::Expression* known = KnownExpression(body, run.Position, ";", false);
    if (!known) return runExpression(rt, run);
    body->keepStatementExpression(run.Position, known);
    return runKnown(rt, run, *known);
}

inline Ending dispatch(Runtime& rt, BodyRun& run, BodyCache* body) {
    run.body = body;
    if (body) {
        const int32_t known = body->statements[static_cast<size_t>(run.Position)];
        const int32_t entry = known & 0xff;
        if (entry >= 2) return kEntries[entry - 2].handler(rt, run);
        if (known > 0xff && !rt.DevMode) {
            return runKnown(rt, run, *body->expressionSteps[static_cast<size_t>((known >> 8) - 1)]);
        }
    }
    return dispatchAfresh(rt, run, body);
}

bool isSkipped(int c) {
    return c < 36 || c > 192;
}

// The first position from this one whose character is not skipped (one past the end when none).
int32_t nextCode(Runtime& rt, BodyCache* body, int32_t position, int32_t length) {
    int32_t* known = body ? &body->nextCode[static_cast<size_t>(position)] : nullptr;
    if (known && *known != 0) return *known;
    int32_t p = position;
    while (p <= length && isSkipped(codeAt(rt.CurrentText, p)))
        ++p;
    if (known) *known = p;
    return p;
}

// The scan loop; false when the run stopped without its end-of-body steps.
bool scanLoop(Runtime& rt, BodyRun& run) {
    bool reexamine = false;
    for (;;) {
        if (!reexamine) {
            if (run.Position > run.Length || rt.FinishRequested) return true;
            if (rt.resetI) {
                run.Position = static_cast<int32_t>(rt.CurrentText.size());
                rt.resetI = false;
                run.Position += 1;
                continue;
            }
        }
        BodyCache* body = rt.caches.current(rt.CurrentText);
        // Where the next statement starts from here, once known, is the position itself when
        // nothing is skipped.
        int32_t known = body ? body->nextCode[static_cast<size_t>(run.Position)] : 0;
        if (known == 0 && !isSkipped(codeAt(rt.CurrentText, run.Position))) {
            known = run.Position;
            if (body) body->nextCode[static_cast<size_t>(run.Position)] = known;
        }
        if (known != run.Position) {
            // Past a run of the loop's own checks, only a statement that asked for its
            // position to be examined again can have set a stop.
            if (reexamine && (rt.resetI || rt.FinishRequested)) {
                reexamine = false;
                run.Position += 1;
                continue;
            }
            // Nothing changes while blanks are passed, so with no stop pending they go at once,
            // and the next statement runs without the round's checks made again.
            run.Position = known != 0 ? known : nextCode(rt, body, run.Position, run.Length);
            if (run.Position > run.Length) return true;
        }
        reexamine = false;
        EndIfRequested(rt);
        rt.ScanPosition = run.Position;
        if (rt.beforeStatement) {
            // An attached debugger is asked straight, with the body's caches; what a hook did
            // may have bound the caches anew.
            bool ran = true;
            if (rt.debugger) {
                ran = rt.debugger->beforeStatement(body);
            } else {
                rt.beforeStatement();
            }
            if (ran) body = rt.caches.current(rt.CurrentText);
        }
        switch (dispatch(rt, run, body)) {
            case Ending::Advance:
                run.Position += 1;
                break;
            case Ending::Reexamine:
                if (run.Position < 1 || run.Position > run.Length) return true;
                reexamine = true;
                break;
            case Ending::Leave:
                return true;
            case Ending::Stop:
                return false;
            case Ending::Terminate:
                endProgram(rt, 0);
        }
    }
}

// Gives back the caches' binding of the run that started this one, however this one ends.
class BindingGuard {
  public:
    explicit BindingGuard(Runtime& rt) : rt_(rt), outer_(rt.caches.binding()) {}
    ~BindingGuard() { rt_.caches.restore(outer_); }
    BindingGuard(const BindingGuard&) = delete;
    BindingGuard& operator=(const BindingGuard&) = delete;

  private:
    Runtime& rt_;
    Caches::Binding outer_;
};

// Runs the text; false when it stopped without its end-of-body steps. A function's body keeps its
// caches found the first time.
bool runBody(Runtime& rt, const std::string& script, bool isMain,
             const FunctionRecord* function = nullptr) {
    BindingGuard guard(rt);
    if (function && function->bodyCache && rt.caches.enabled) {
        // The caches keep the body's text, unchanged and in its place: it runs from there.
        rt.CurrentText.refer(*function->bodyCache->text);
        rt.caches.rebind(function->bodyCache, rt.CurrentText);
    } else {
        // The whole script, which nothing changes while the program runs, needs no copy.
        if (&script == &rt.FullScript) {
            rt.CurrentText.refer(script);
        } else {
            rt.caches.takeText(rt.CurrentText.storage(), script.size());
            rt.CurrentText = script;
        }
        rt.caches.bind(rt.CurrentText);
        BodyCache* bound = rt.caches.binding().body;
        if (function) function->bodyCache = bound;
        // A body with caches runs from their copy of its text, which stays where it is: a call
        // made from it then sets no copy aside.
        if (bound) {
            rt.CurrentText.refer(*bound->text);
            rt.caches.rebind(bound, rt.CurrentText);
        }
    }
    BodyRun run;
    run.Length = static_cast<int32_t>(rt.CurrentText.size());
    run.IsMain = isMain;
    try {
        return scanLoop(rt, run);
    } catch (const Fault& fault) {
        ReportError(rt, kind::RunTime, fault.what(), rt.ScanPosition);
        return false;
    }
}

}  // namespace

void LinkCode(Runtime& rt, const std::string& script, bool isMain) {
    if (!runBody(rt, script, isMain)) return;
    DeleteVariables(rt, rt.CurrentPid);
    if (isMain) EndOfMain(rt);
}

void LinkFunctionBody(Runtime& rt, const FunctionRecord& function) {
    if (!runBody(rt, function.Body, false, &function)) return;
    DeleteVariables(rt, rt.CurrentPid);
}

void RunStatements(Runtime& rt, const std::string& text) {
    runBody(rt, text, false);
}

const BodyCache::Expression* LoneStatementConversion(const BodyCache& body, int32_t& position,
                                                     bool& settled) {
    settled = true;
    const std::string& text = *body.text;
    const auto length = static_cast<int32_t>(text.size());
    const auto onlySkippedFrom = [&text, length](int32_t p) {
        while (p <= length && isSkipped(codeAt(text, p)))
            ++p;
        return p;
    };
    const int32_t start = onlySkippedFrom(1);
    if (start > length) return nullptr;
    const int32_t kind = body.statements[static_cast<size_t>(start)] & 0xff;
    if (kind == returnEntry() + 2) {
        // The conversion a return keeps, of its value given to the function's name as a call
        // wrote it; the return then ends the scan at the text's last character.
        for (const BodyCache::ReturnAt& r : body.returns) {
            if (r.position != start + 7) continue;
            if (!isSkipped(codeAt(text, length))) return nullptr;
            position = start;
            return r.known;
        }
        settled = false;
        return nullptr;
    }
    const BodyCache::Expression* known = kind == 1 ? body.statementExpression(start) : nullptr;
    if (!known) {
        // Not run yet, or run without its conversion kept yet.
        settled = kind != 0 && kind != 1;
        return nullptr;
    }
    // The scan goes on one past where the statement left it.
    if (onlySkippedFrom(known->end + 1) <= length) return nullptr;
    position = start;
    return known;
}

std::string StatementKeywordAt(const Runtime& rt, int32_t position) {
    const char first = lowerChar(rt.CurrentText[static_cast<size_t>(position - 1)]);
    for (const Entry* e : buckets()[static_cast<unsigned char>(first)]) {
        if (entryMatches(rt, *e, position)) return e->keyword;
    }
    return std::string();
}

std::vector<std::string> StatementKeywords() {
    std::vector<std::string> keywords;
    for (const Entry& e : statementTable())
        keywords.emplace_back(e.keyword);
    return keywords;
}

// What follows ~main is the host's own ending, which must not fail for want of memory that the
// script's data holds.
void EndOfMain(Runtime& rt) {
    rt.mainEnded = true;
    deMain(rt);
    const LimitSetAside aside;
    if (rt.sockets.anyOpen()) return;
    if (rt.ConsoleMode && rt.console) {
        rt.console->WriteToCon("\r\n\r\n**** Press Enter to Continue ****  ");
        rt.console->ReadFromCon();
        rt.console->Terminate();
        endProgram(rt, 0);
    }
    if (rt.frontend)
        rt.frontend->setCaptionLabel("Finished - [" + rt.frontend->captionLabel() + "]");
}

}  // namespace zoq
