// The tool for script writers: run a script, check it, build an application from it.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "checker/Checker.h"
#include "debugger/qt/TerminalDebug.h"
#include "host/MemoryLimit.h"
#include "repl/qt/Repl.h"
#include "startup/AppWriter.h"
#include "startup/CommandLine.h"
#include "startup/Image.h"
#include "startup/ScriptFile.h"
#include "startup/ToolHelp.h"
#include "startup/qt/Launch.h"
#include "startup/qt/ModuleParts.h"

namespace {

using Args = std::vector<std::string>;

// Exit codes: 1 when a script cannot be read, has errors or cannot be built, 2 when the command
// line itself is wrong.
const int kScriptFailed = 1;
const int kUsageError = 2;
// 1 GiB, given to the read of the host program in buildCommand. The cast comes before the shift so
// that the arithmetic is done in 64 bits.
const int64_t kMaxHostBytes = int64_t{1} << 30;

// Names the bad word and shows the usage of the command it belongs to.
int usageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "zoq: %s\n%s", message.c_str(), zoq::CommandUsage(command).c_str());
    return kUsageError;
}

// The script named "-" is read from stdin, as python3 and lua read theirs.
const char* const kStdinScript = "-";
// How errors name that script, and what stands for its file in zoq.path and zoq.file.
const char* const kStdinName = "<stdin>";
const char* const kStdinFile = "stdin";

// The script's text as the interpreter sees it; nothing when it cannot be read (said why).
std::optional<std::string> loadScript(const std::string& path, bool raw) {
    std::string error;
    std::optional<std::string> script = path == kStdinScript
                                            ? zoq::ReadScriptStream(STDIN_FILENO, error)
                                            : zoq::ReadScriptFile(path, error);
    if (!script) {
        const std::string name = path == kStdinScript ? kStdinName : path;
        std::fprintf(stderr, "zoq: cannot read %s: %s\n", name.c_str(), error.c_str());
        return std::nullopt;
    }
    if (raw) return script;
    return zoq::NormalizeScript(*script);
}

std::string currentFolder() {
    char folder[PATH_MAX];
    return getcwd(folder, sizeof folder) ? std::string(folder) : std::string(".");
}

bool isRunOption(const std::string& word) {
    return word == "--window" || word == "--headless" || word == "--console" || word == "--debug" ||
           word == "--raw";
}

int runCommand(char* programName, const Args& args, bool shortForm = false) {
    zoq::LaunchRequest request;
    request.shortForm = shortForm;
    bool raw = false;
    size_t i = 0;
    for (; i < args.size() && args[i].rfind("-", 0) == 0 && args[i] != kStdinScript; ++i) {
        const std::string& option = args[i];
        if (option == "--") {
            ++i;
            break;
        }
        if (option == "--max-memory" || option.rfind("--max-memory=", 0) == 0) {
            // Handed to the run as its environment, where applications read it too.
            const bool joined = option.size() > 12;
            if (!joined && ++i == args.size())
                return usageError("run", "--max-memory needs a size");
            const std::string size = joined ? option.substr(13) : args[i];
            if (!zoq::ParseMemorySize(size))
                return usageError("run", "bad memory size '" + size + "'");
            setenv("ZOQ_MAX_MEMORY", size.c_str(), 1);
            continue;
        }
        if (!isRunOption(option)) return usageError("run", "unknown option '" + option + "'");
        if (option == "--window") request.frontend = zoq::FrontendRequest::Window;
        if (option == "--headless") request.frontend = zoq::FrontendRequest::Headless;
        if (option == "--console") request.options.consoleMode = true;
        if (option == "--debug") request.options.forceDevMode = true;
        if (option == "--raw") raw = true;
    }
    if (i == args.size()) return usageError("run", "run needs a script");
    const std::string& path = args[i];
    const Args words(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    request.options.commandLine = zoq::JoinCommandLine(words);
    request.options.commandWords = words;
    if (request.options.forceDevMode && !words.empty())
        return usageError("run", "--debug takes no script arguments");
    std::optional<std::string> script = loadScript(path, raw);
    if (!script) return kScriptFailed;
    request.options.scriptText = std::move(*script);
    const bool fromStdin = path == kStdinScript;
    request.options.scriptFile = fromStdin ? kStdinName : path;
    request.scriptPath = fromStdin ? currentFolder() + "/" + kStdinFile : path;
    return zoq::launch(programName, request);
}

// Prints the findings; true when there is an error among them.
bool report(FILE* out, const std::string& path, const std::string& script,
            const std::vector<zoq::Finding>& findings) {
    for (const zoq::Finding& finding : findings)
        std::fprintf(out, "%s\n", zoq::FormatFinding(path, script, finding).c_str());
    // Findings that are not errors are printed but do not make the result true, so they fail
    // neither a check nor a build.
    return zoq::HasErrors(findings);
}

int checkCommand(const Args& args) {
    bool raw = false;
    Args files;
    // Turns false at the first "--". From then on each word is a file name, even "--raw" or a
    // second "--".
    bool options = true;
    for (const std::string& a : args) {
        if (options && a == "--") {
            options = false;
        } else if (options && a == "--raw") {
            raw = true;
        } else if (options && a.rfind("-", 0) == 0) {
            return usageError("check", "unknown option '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return usageError("check", "check needs a script");
    bool failed = false;
    // The files are gathered before the first is checked, so --raw holds for all of them wherever
    // it stands. An unreadable file does not stop the others from being checked.
    for (const std::string& path : files) {
        std::optional<std::string> script = loadScript(path, raw);
        if (!script) {
            failed = true;
            continue;
        }
        // report stands left of the || so that it runs for every file. The other way round, the
        // first failure would silence the findings of the files after it.
        failed = report(stdout, path, *script, zoq::CheckScript(*script)) || failed;
    }
    return failed ? kScriptFailed : 0;
}

std::string hostPath() {
    if (const char* chosen = std::getenv("ZOQ_HOST")) return chosen;
    const std::string self = zoq::ownExecutablePath();
    // The host is looked for beside the tool: "/usr/bin/zoq" gives "/usr/bin/zoqhost". ZOQ_HOST,
    // when set, is used as it is.
    return self.substr(0, self.rfind('/') + 1) + "zoqhost";
}

struct BuildRequest {
    std::string script, output, type = "zoq";
    bool scrambled = false, raw = false, force = false;
};

// The options of build; "" when they make a request, else the usage error's message.
std::string parseBuild(const Args& args, BuildRequest& request) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "-o" || a == "--type";
        // Tested before either ++i below, which keeps args[++i] in range. The value is taken
        // whatever it looks like: "-o --raw" names the output "--raw".
        if (valued && i + 1 == args.size()) return a + " needs a value";
        if (a == "-o") {
            request.output = args[++i];
        } else if (a == "--type") {
            request.type = args[++i];
            if (request.type != "zoq" && request.type != "dos" && request.type != "reg")
                return "unknown type '" + request.type + "'";
        } else if (a == "--scrambled") {
            request.scrambled = true;
        } else if (a == "--raw") {
            request.raw = true;
        } else if (a == "--force") {
            request.force = true;
        } else if (a.rfind("-", 0) == 0) {
            // A lone "--" ends up here too, since build has no end-of-options word. A script whose
            // name begins with a dash can be given as "./-name".
            return "unknown option '" + a + "'";
        } else if (!request.script.empty()) {
            return "unexpected argument '" + a + "'";
        } else {
            request.script = a;
        }
    }
    if (request.script.empty()) return "build needs a script";
    if (request.output.empty()) return "build needs -o APP";
    return std::string();
}

// Everything that can refuse the build comes before WriteApplication: the usage, the output path,
// the script, its findings and the host. A build refused by one of these has not begun to write
// the output.
int buildCommand(const Args& args) {
    BuildRequest request;
    const std::string usage = parseBuild(args, request);
    if (!usage.empty()) return usageError("build", usage);
    const std::string host = hostPath();
    const std::string refused = zoq::RefuseOutput(request.output, request.script, host);
    if (!refused.empty()) {
        std::fprintf(stderr, "zoq: will not write %s: %s\n", request.output.c_str(),
                     refused.c_str());
        return kScriptFailed;
    }
    std::optional<std::string> script = loadScript(request.script, request.raw);
    if (!script) return kScriptFailed;
    // report comes first in the condition, so the findings are printed even when --force lets the
    // build go on.
    if (report(stderr, request.script, *script, zoq::CheckScript(*script)) && !request.force) {
        std::fprintf(stderr, "zoq: %s not built: %s has errors (--force builds it anyway)\n",
                     request.output.c_str(), request.script.c_str());
        return kScriptFailed;
    }
    std::string error;
    std::optional<std::string> hostBytes = zoq::ReadScriptFile(host, error, kMaxHostBytes);
    if (!hostBytes) {
        std::fprintf(stderr, "zoq: cannot read the host %s: %s\n", host.c_str(), error.c_str());
        return kScriptFailed;
    }
    // The begin marker is put in front before scrambling, so it is scrambled together with the
    // script.
    std::string payload = zoq::kBeginMarker + *script;
    if (request.scrambled) payload = zoq::Scramble(payload);
    // The application is the host's bytes followed by the header, the tag and the payload. Header
    // and tag stay unscrambled, and the header is built with the scrambled flag.
    const std::string image =
        *hostBytes + zoq::BuildHeader(request.type, request.scrambled) + zoq::ScriptTag() + payload;
    if (!zoq::WriteApplication(request.output, image, error)) {
        std::fprintf(stderr, "zoq: cannot write %s: %s\n", request.output.c_str(), error.c_str());
        return kScriptFailed;
    }
    return 0;
}

// The language server is a part of its own (Qt's JSON), loaded only for this command.
int languageServerCommand() {
    std::string error;
    const zoq::LanguageServerParts* parts = zoq::languageServerParts(error);
    if (!parts) {
        std::fprintf(stderr, "zoq: the language server cannot be started: %s\n", error.c_str());
        return kScriptFailed;
    }
    // The server's own result becomes the exit code of the tool.
    return parts->run();
}

// The debug adapter shares the language server's module; the program it debugs runs in its process.
int debugAdapterCommand(char* programName) {
    std::string error;
    const zoq::LanguageServerParts* parts = zoq::languageServerParts(error);
    if (!parts) {
        std::fprintf(stderr, "zoq: the debug adapter cannot be started: %s\n", error.c_str());
        return kScriptFailed;
    }
    return parts->runDebugAdapter(programName);
}

int helpCommand(const Args& args) {
    if (args.empty()) {
        std::fputs(zoq::ToolHelp().c_str(), stdout);
        return 0;
    }
    const std::string text = zoq::CommandHelp(args[0]);
    // Extra words are reported before an unknown command, so "help foo bar" complains about "bar".
    if (args.size() > 1) return usageError("help", "unexpected argument '" + args[1] + "'");
    if (text.empty()) return usageError("help", "unknown command '" + args[0] + "'");
    std::fputs(text.c_str(), stdout);
    return 0;
}

// A first word that is no command: a run option or a script to run. A plain word that names no
// file is more likely a mistyped command.
int shorthand(char* programName, const Args& args) {
    const std::string& first = args[0];
    if (first.rfind("-", 0) == 0 && first != "--" && first != kStdinScript && !isRunOption(first))
        return usageError("", "unknown option '" + first + "'");
    const bool wordOnly = first.find_first_of("./") == std::string::npos;
    if (first.rfind("-", 0) != 0 && wordOnly && access(first.c_str(), F_OK) != 0)
        return usageError("", "unknown command '" + first + "' (and no script of that name)");
    return runCommand(programName, args, true);
}

}  // namespace

int main(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    if (args.empty() && terminal) zoq::RunRepl(argv[0]);
    if (args.empty()) return usageError("", "no command or script given");
    const std::string command = args[0];
    const Args rest(args.begin() + 1, args.end());
    const bool option = command == "--help" || command == "-h" || command == "--version";
    if (option && !rest.empty()) return usageError("", "unexpected argument '" + rest[0] + "'");
    if (command == "--help" || command == "-h") return helpCommand({});
    if (command == "--version") {
        std::printf("zoq %s\n", ZOQ_VERSION);
        return 0;
    }
    if (command == "help") return helpCommand(rest);
    if (command == "run") return runCommand(argv[0], rest);
    if (command == "build") return buildCommand(rest);
    if (command == "check") return checkCommand(rest);
    if (command == "repl" && rest.empty()) zoq::RunRepl(argv[0]);
    // Language clients often name the transport; stdio is the only one.
    if (command == "lsp" && (rest.empty() || rest == Args{"--stdio"}))
        return languageServerCommand();
    if (command == "lsp") return usageError("lsp", "unexpected argument '" + rest[0] + "'");
    if (command == "dap" && (rest.empty() || rest == Args{"--stdio"}))
        return debugAdapterCommand(argv[0]);
    if (command == "dap") return usageError("dap", "unexpected argument '" + rest[0] + "'");
    if (command == "debug") {
        if (rest.empty()) return usageError("debug", "debug needs a script");
        return zoq::RunTerminalDebugger(argv[0], rest);
    }
    if (command == "repl") return usageError("repl", "unexpected argument '" + rest[0] + "'");
    return shorthand(argv[0], args);
}
