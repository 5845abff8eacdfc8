// The one runtime object: all state of a running script. Every subsystem receives it by
// reference; there are no mutable globals. Field names follow the names the interpreter's parts
// use for them, so that each algorithm can be read against its description line by line.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtins/MapTable.h"
#include "builtins/PatternCache.h"
#include "files/FileTable.h"
#include "functions/ActivePids.h"
#include "functions/FunctionIndex.h"
#include "functions/FunctionName.h"
#include "interpreter/Caches.h"
#include "interpreter/RunningText.h"
#include "net/SocketTable.h"
#include "terminal/EventLoop.h"
#include "variables/Record.h"
#include "variables/VariableIndex.h"

namespace zoq {

class Frontend;
class Console;
class ErrorDialog;
class ErrorCollector;
class SettingsStore;
class HostServices;
class Debugger;
struct ParameterList;
struct LeafBody;

// One declared function. Entry 0 of the table is never filled.
struct FunctionRecord {
    std::string Name;
    std::string Params;
    std::string Body;
    int32_t Offset = 0;  // 1-based script position of the first character of Body
    bool ReturnsArray = false;
    // The caches of Body once it has run, so that a call finds them without reading the body,
    // and Params split at its commas once that went without a report.
    mutable BodyCache* bodyCache = nullptr;
    mutable std::shared_ptr<const ParameterList> paramList;
    // What a quick run found of the body as a leaf (null: not one, or not known yet) and how
    // many times it looked.
    mutable std::shared_ptr<const LeafBody> leaf;
    mutable uint8_t leafLooks = 0;
};

// The function a call found, for the call written in the same place to use while the table
// stays as it was.
struct KnownFunction {
    int32_t index = 0;  // 0: none
    uint32_t tableChanges = 0;
    bool noLeaf = false;  // the function is known to be no leaf (a quick run's shortcut)
};

// One active counted loop.
struct ForRecord {
    std::string VarName;
    int32_t EndValue = 0;
    int32_t StepValue = 0;
    int32_t ResumePos = 0;
    int32_t Pid = 0;
    // A plain name (no element, no system variable), whose slot next finds through the
    // variable index without a lookup by name.
    bool plainName = false;
    RememberedSlot found;
    // The next that last closed a round of this loop, read from its body's kept arguments: the
    // body, its position, where its argument ends and the name as the body keeps it.
    const BodyCache* nextBody = nullptr;
    int32_t nextAt = 0;
    int32_t nextEnd = 0;
    const std::string* nextName = nullptr;
};

struct Runtime {
    Runtime();

    // Program image and start-up.
    std::string FullScript;
    bool ConsoleMode = false;
    bool DevMode = false;
    bool HasFunctions = false;
    bool Running = false;
    bool checkOnly = false;                 // `zoq check`: errors are never handed to the script
    uint64_t randomState = 0;               // seeded from the clock at start
    std::string commandLine;                // everything after the program's own name
    std::vector<std::string> commandWords;  // the same, word by word, as the program got them
    int exitStatus = 0;                     // the status of a normal end (exitcode)
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
    std::string executablePath;  // the running executable (GetAppFolder, zoq.file)
    std::string scriptFile;      // `zoq run`: the script's file as named, for the error's place

    // Statement interpreter.
    RunningText CurrentText;
    int32_t ScanPosition = 0;
    FunctionName CurrentFunction;
    bool FinishRequested = false;
    bool resetI = false;
    bool cancelInput = false;
    bool waitsInterrupted = false;  // Ctrl-C at the prompt: a waiting statement stops waiting

    // Calls. CallStack[0] and FunctionTable[0] are never used.
    int32_t CurrentPid = 0;
    int32_t PidCounter = 0;
    std::vector<VariableRecord> CallStack;
    int32_t CallDepth = 0;
    std::vector<FunctionRecord> FunctionTable;
    int32_t FunctionCount = 0;
    uint32_t functionTableChanges = 0;    // one more with every entry added or removed
    mutable FunctionIndex functionIndex;  // the table's names, for the lookups of long tables
    ActivePids activePids;                // ids held by the active calls, innermost last

    // Variables. VariableTable[0] exists but never holds a variable.
    std::vector<VariableRecord> VariableTable;
    int32_t VariableCount = 0;
    std::string MissReason;
    VariableIndex variableIndex;  // kept by the variable store alongside the table

    // Counted loops; the stack does not exist until the first loop is entered.
    std::vector<ForRecord> ForStack;
    int32_t ForCount = 0;

    // Expression engine.
    int32_t StackPoolSize = 0;  // evaluation stacks alive at once

    // What was computed once from texts that do not change (converted expressions, statements,
    // arguments and block ends per body).
    Caches caches;

    // Output, input and the line editor.
    int32_t LastOutputLength = 0;
    std::string InputBuffer;
    int16_t InputLength = 0;
    bool PasswordMode = false;
    bool SingleKeyMode = false;
    bool WaitingForKey = false;
    std::string applicationTitle = "Zoq Application";  // title of message boxes without one
    double typeDelay = 0.01;                           // pause after each typed character

    // Numbered files: bound by f_open, flushed and closed by f_close or the end of the program.
    FileTable files;

    // Diagnostics.
    std::string DeveloperLog;

    // The maps of the library's map functions, by name, and its compiled regular expressions.
    MapTable maps;
    PatternCache patterns;

    // Socket instances and their events.
    SocketTable sockets{*this};
    bool mainEnded = false;  // the end-of-main steps have run

    // What the program waits in: stdin, the end signals, the timers; Qt's loop once Qt is loaded.
    EventLoop events;

    // Seams to the platform; set by start-up (or by a test) before anything runs.
    Frontend* frontend = nullptr;
    Console* console = nullptr;
    ErrorDialog* errorDialog = nullptr;
    ErrorCollector* errorCollector = nullptr;  // `zoq check`: reports are collected, not shown
    SettingsStore* settings = nullptr;
    HostServices* hostServices = nullptr;  // CD tray, Ctrl-Alt-Del, sounds, opening documents

    // A harness that runs untrusted scripts (the fuzz targets) bounds a run's work here: called
    // before each statement when set, it ends the run by throwing a type of its own. Never set
    // by the host.
    std::function<void()> beforeStatement;
    // The debugger attached to the run (`zoq dap`, `zoq debug`): it sets beforeStatement, and then
    // the scan loop asks it before each statement; the reporter tells it of every error before it
    // is handled. Null otherwise.
    Debugger* debugger = nullptr;

    // Ending the program: run by endProgram after everything is flushed; must not return.
    std::function<void(int)> exitHook;
    std::string textDumpPath;                         // ZOQ_TEXT_DUMP
    std::vector<std::function<void()>> atProgramEnd;  // e.g. closing every open file
};

// The function a call written in the same place found, while the table stays as it was; null
// when the call must look for it.
inline const FunctionRecord* KnownCallee(const Runtime& rt, const KnownFunction& known) {
    if (known.index > 0 && known.tableChanges == rt.functionTableChanges && rt.HasFunctions)
        return &rt.FunctionTable[static_cast<size_t>(known.index)];
    return nullptr;
}

// Ends the program from whatever frame: flushes and closes every open file (telling the user of
// each one that could not be written out, which makes status 0 a 1), runs the end actions,
// writes the text dump, flushes stdout and stderr and leaves the process with the status.
[[noreturn]] void endProgram(Runtime& runtime, int status);

}  // namespace zoq
