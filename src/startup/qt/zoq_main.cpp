// The tool for script writers: run a script, build an application from it, check it.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/MemoryLimit.h"
#include "startup/Image.h"
#include "startup/ScriptFile.h"
#include "startup/qt/Launch.h"
#include "terminal/qt/Frontends.h"

namespace {

const char* const kUsage =
    "usage: zoq run [--window|--headless|--console] [--debug] [--raw] [--max-memory SIZE]\n"
    "               SCRIPT [ARG...]\n"
    "       zoq build SCRIPT -o APP [--type zoq|dos|reg] [--scrambled] [--raw]\n"
    "       zoq check [--raw] SCRIPT\n"
    "       zoq --help | --version\n";

int usageError(const std::string& message) {
    std::fprintf(stderr, "zoq: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// The script's text as the interpreter will see it; nothing when it cannot be read.
std::optional<std::string> loadScript(const std::string& path, bool raw) {
    std::string error;
    std::optional<std::string> script = zoq::ReadScriptFile(path, error);
    if (!script) {
        std::fprintf(stderr, "zoq: cannot read %s: %s\n", path.c_str(), error.c_str());
        return std::nullopt;
    }
    return raw ? *script : zoq::NormalizeScript(*script);
}

int runCommand(char* programName, const std::vector<std::string>& args) {
    zoq::LaunchRequest request;
    bool raw = false;
    size_t i = 0;
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string& option = args[i];
        if (option == "--window") {
            request.frontend = zoq::FrontendRequest::Window;
        } else if (option == "--headless") {
            request.frontend = zoq::FrontendRequest::Headless;
        } else if (option == "--console") {
            request.options.consoleMode = true;
        } else if (option == "--debug") {
            request.options.forceDevMode = true;
        } else if (option == "--raw") {
            raw = true;
        } else if (option == "--max-memory" || option.rfind("--max-memory=", 0) == 0) {
            // Handed to the run as its environment, where applications read it too.
            const bool joined = option.size() > 12;
            if (!joined && ++i == args.size()) return usageError("--max-memory needs a size");
            const std::string size = joined ? option.substr(13) : args[i];
            if (!zoq::ParseMemorySize(size)) return usageError("bad memory size " + size);
            setenv("ZOQ_MAX_MEMORY", size.c_str(), 1);
        } else {
            return usageError("unknown option " + option);
        }
    }
    if (i == args.size()) return usageError("run needs a script");
    request.scriptPath = args[i];
    for (size_t k = i + 1; k < args.size(); ++k) {
        if (k > i + 1) request.options.commandLine += ' ';
        request.options.commandLine += args[k];
    }
    if (request.options.forceDevMode && !request.options.commandLine.empty()) {
        return usageError("--debug takes no script arguments");
    }
    std::optional<std::string> script = loadScript(request.scriptPath, raw);
    if (!script) return 2;
    request.options.scriptText = std::move(*script);
    return zoq::launch(programName, request);
}

std::string hostPath() {
    if (const char* chosen = std::getenv("ZOQ_HOST")) return chosen;
    const std::string self = zoq::ownExecutablePath();
    return self.substr(0, self.rfind('/') + 1) + "zoqhost";
}

int buildCommand(const std::vector<std::string>& args) {
    std::string scriptPath, output, type = "zoq";
    bool scrambled = false, raw = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (a == "--type" && i + 1 < args.size()) {
            type = args[++i];
        } else if (a == "--scrambled") {
            scrambled = true;
        } else if (a == "--raw") {
            raw = true;
        } else if (a.rfind("-", 0) == 0 || !scriptPath.empty()) {
            return usageError("unexpected argument " + a);
        } else {
            scriptPath = a;
        }
    }
    if (scriptPath.empty() || output.empty()) return usageError("build needs SCRIPT and -o APP");
    if (type != "zoq" && type != "dos" && type != "reg") return usageError("unknown type " + type);
    std::optional<std::string> script = loadScript(scriptPath, raw);
    if (!script) return 2;
    std::string error;
    std::optional<std::string> host = zoq::ReadScriptFile(hostPath(), error);
    if (!host) {
        std::fprintf(stderr, "zoq: cannot read the host %s: %s\n", hostPath().c_str(),
                     error.c_str());
        return 2;
    }
    std::string payload = zoq::kBeginMarker + *script;
    if (scrambled) payload = zoq::Scramble(payload);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << *host << zoq::BuildHeader(type, scrambled) << zoq::ScriptTag() << payload;
    out.close();
    if (!out || chmod(output.c_str(), 0755) != 0) {
        std::fprintf(stderr, "zoq: cannot write %s: %s\n", output.c_str(), std::strerror(errno));
        return 2;
    }
    return 0;
}

int checkCommand(char* programName, const std::vector<std::string>& args) {
    bool raw = !args.empty() && args[0] == "--raw";
    if (args.size() != (raw ? 2u : 1u)) return usageError("check needs one script");
    const std::string& path = args.back();
    std::optional<std::string> script = loadScript(path, raw);
    if (!script) return 2;
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QCoreApplication application(qtArgc, qtArgv);
    zoq::Runtime rt;
    zoq::Frontends frontends = zoq::makeFrontends(rt, zoq::FrontendRequest::Headless, false);
    rt.executablePath = path;
    rt.FullScript = std::move(*script);
    zoq::LinkOnly(rt);
    std::printf("%s: linked, %d function%s\n", path.c_str(), rt.FunctionCount,
                rt.FunctionCount == 1 ? "" : "s");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usageError("no command");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("zoq %s\n", ZOQ_VERSION);
        return 0;
    }
    if (command == "run") return runCommand(argv[0], args);
    if (command == "build") return buildCommand(args);
    if (command == "check") return checkCommand(argv[0], args);
    return usageError("unknown command " + command);
}
