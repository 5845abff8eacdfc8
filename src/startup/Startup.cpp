#include "startup/Startup.h"

#include <chrono>
#include <cstdlib>

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "functions/Calls.h"
#include "functions/Linker.h"
#include "host/MemoryLimit.h"
#include "host/Settings.h"
#include "interpreter/OutputStatements.h"
#include "interpreter/Scanner.h"
#include "startup/Image.h"
#include "terminal/Console.h"
#include "terminal/Frontend.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

// The whole command line must match: "debug x" is an ordinary argument text.
bool isDeveloperCommandLine(const Runtime& rt) {
    return rt.commandLine == "debug";
}

// "/a/tool.v1.zoq" gives "tool.v1", since just the last extension goes. A leading dot is no
// extension, so ".profile" stays whole.
std::string fileStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Copies executablePath and commandLine as they are now, so both must be set before the call. A
// script at /home/hello.zoq sees zoq.file as "hello.EXE".
void createSystemVariables(Runtime& rt) {
    const std::pair<const char*, std::string> variables[] = {
        {"zoq.systemfolder", "/usr/bin"},
        {"zoq.crlf", "\r\n"},
        {"zoq.path", GetAppFolder(rt)},
        {"zoq.file", fileStem(rt.executablePath) + ".EXE"},
        {"zoq.args", rt.commandLine},
        {"True", "1"},
        {"False", "0"},
        {"zoq.command", rt.commandLine},
    };
    for (const auto& [name, value] : variables) {
        CreateVariable(rt, name, value, "zoq.global", -1, false);
    }
}

void runSequence(Runtime& rt, const StartupOptions& options) {
    if (rt.ConsoleMode) {
        if (rt.frontend) {
            rt.frontend->hideWindow();
            rt.frontend->processEvents();
        }
        if (rt.console) rt.console->Init();
    }
    rt.PidCounter = 1;
    rt.CurrentPid = 1;
    createSystemVariables(rt);
    const int32_t remembered = rt.VariableCount;
    LinkFunctions(rt, rt.FullScript);
    if (isDeveloperCommandLine(rt) || options.forceDevMode) rt.DevMode = true;
    // Plain code runs the script itself: no copy of it beyond the one being interpreted.
    std::string mainBody;
    const std::string* body = &rt.FullScript;
    if (rt.FunctionCount > 0) {
        mainBody = GetFunctionBody(rt, "main");
        body = &mainBody;
        // main runs under a name that lasts as long as the program, and the table is complete:
        // its place in the script stays where it is. Its calls then save no copy of its name.
        static const std::string kMain = "main";
        rt.CurrentFunction = kMain;
        rt.CurrentFunction.refer(kMain, CurrentFunctionOffset(rt));
        rt.HasFunctions = true;
    } else {
        TruncateVariables(rt, remembered);
    }
    if (!rt.ConsoleMode && rt.frontend) rt.frontend->showWindow();
    if (rt.frontend) rt.frontend->processEvents();
    rt.randomState =
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    rt.Running = true;
    LinkCode(rt, *body, true);
}

// Out of memory too: the report's own texts are made within its headroom.
void reportFatal(Runtime& rt, const Fault& fault) {
    const MemoryHeadroom headroom(kReportHeadroom);
    ReportError(rt, kind::FatalLink, fault.what(), -1);
}

}  // namespace

std::string DeveloperImagePath(const Runtime& rt) {
    // A variable that is set but empty still wins and gives an empty path.
    if (const char* fromEnvironment = std::getenv("ZOQ_DEV_IMAGE")) return fromEnvironment;
    const char* home = std::getenv("HOME");
    const std::string fallback =
        std::string(home ? home : "") + "/.local/share/Zoq/developer-image";
    return rt.settings ? rt.settings->value(kDeveloperImageKey, fallback) : fallback;
}

bool LoadScript(Runtime& rt, StartupOptions& options) {
    rt.commandLine = options.forceDevMode ? std::string("debug") : options.commandLine;
    rt.commandWords =
        options.forceDevMode ? std::vector<std::string>{"debug"} : options.commandWords;
    try {
        if (options.scriptText) {
            rt.FullScript = std::move(*options.scriptText);
            rt.scriptFile = options.scriptFile;
            rt.ConsoleMode = options.consoleMode;
            if (options.forceDevMode && rt.frontend) rt.frontend->setDeveloperLabelVisible(true);
            return true;
        }
        if (isDeveloperCommandLine(rt)) {
            rt.FullScript = LoadProgramImage(rt, DeveloperImagePath(rt));
            if (rt.frontend) rt.frontend->setDeveloperLabelVisible(true);
        } else {
            rt.FullScript = LoadOwnImage(rt);
        }
    } catch (const Fault& fault) {
        reportFatal(rt, fault);
        return false;
    }
    return true;
}

// Returns normally after a Fault too, so the caller goes on to FinishRun in both cases.
void RunStartup(Runtime& rt, const StartupOptions& options) {
    try {
        runSequence(rt, options);
    } catch (const Fault& fault) {
        reportFatal(rt, fault);
    }
}

void LinkOnly(Runtime& rt) {
    rt.checkOnly = true;
    rt.PidCounter = 1;
    rt.CurrentPid = 1;
    try {
        createSystemVariables(rt);
        LinkFunctions(rt, rt.FullScript);
        // The body is thrown away; the call is made for the lookup alone. A script without
        // functions needs no main.
        if (rt.FunctionCount > 0) GetFunctionBody(rt, "main");
    } catch (const Fault& fault) {
        reportFatal(rt, fault);
    }
}

// Catches nothing: a Fault raised here reaches the caller.
void StartSession(Runtime& rt) {
    rt.PidCounter = 1;
    rt.CurrentPid = 1;
    createSystemVariables(rt);
    rt.randomState =
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    rt.Running = true;
}

void FinishRun(Runtime& rt) {
    // Asked once. With a window the loop below has no end of its own, and the program ends from
    // within an event, such as the window's close handler. Without one it stops when the last
    // socket closes.
    const bool window = rt.frontend && rt.frontend->staysOpenAfterMain();
    while (window || rt.sockets.anyOpen())
        rt.frontend->waitForEvents(60000);
    // Skipped when the close path has already run its course, so it is not started twice.
    if (!rt.mainEnded) CloseProgram(rt);
    endProgram(rt, 0);
}

}  // namespace zoq
