/*
 * Judges from the standard streams and the controlling terminal whether the process has a console,
 * and can start its own command again inside a terminal emulator. For that the command is rebuilt
 * from /proc, wrapped in a small shell script that sets a marker and the folder, and put behind
 * the first installed emulator's run option. The marker is what lacksTerminal looks for in the new
 * process, so the two must keep using the same variable.
 */
#include "terminal/TerminalConsole.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zoq {

namespace {

struct Emulator {
    std::string program;
    std::vector<std::string> runOption;  // what comes between the program and the command
};

// Unset and empty read the same, so an empty marker counts as no marker.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A program found as the shell finds it: a path as it is, a bare name in the folders of PATH.
bool installed(const std::string& program) {
    // candidates() lists TERMINAL even when it is unset; the empty name drops out here.
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const std::string path = environment("PATH");
    size_t start = 0;
    // The bound is inclusive so that an empty last entry, which means the current folder, is still
    // tried: "/bin:" gives "/bin", then start 5 equals the size and gives ".".
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        struct stat info {};
        // A folder can pass the X_OK test too, hence the check for a regular file; stat follows
        // links, so a linked program counts.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The desktop's own terminal first, then Debian's choice, then the common ones.
std::vector<Emulator> candidates() {
    std::vector<Emulator> list;
    list.push_back({environment("TERMINAL"), {"-e"}});
    list.push_back({"xdg-terminal-exec", {}});
    const std::string desktop = environment("XDG_CURRENT_DESKTOP");
    // The variable may hold several names, as in "ubuntu:GNOME", so it is searched rather than
    // compared. A terminal listed twice does no harm, since the first installed entry wins.
    if (desktop.find("GNOME") != std::string::npos) list.push_back({"gnome-terminal", {"--"}});
    if (desktop.find("KDE") != std::string::npos) list.push_back({"konsole", {"-e"}});
    if (desktop.find("XFCE") != std::string::npos) list.push_back({"xfce4-terminal", {"-x"}});
    if (desktop.find("MATE") != std::string::npos) list.push_back({"mate-terminal", {"-x"}});
    list.push_back({"x-terminal-emulator", {"-e"}});
    list.push_back({"gnome-terminal", {"--"}});
    list.push_back({"konsole", {"-e"}});
    list.push_back({"xfce4-terminal", {"-x"}});
    list.push_back({"xterm", {"-e"}});
    return list;
}

// The command again, in its folder, marked as running inside the emulator.
std::vector<std::string> wrapped(const std::vector<std::string>& command,
                                 const std::string& folder) {
    // After -c and the script, "zoq" becomes $0 and the folder $1; shift drops the folder and
    // leaves the command as "$@". Passed as arguments, not pasted into the script, spaces and
    // quotes in them need no escaping.
    std::vector<std::string> shell = {"/bin/sh", "-c",
                                      std::string("export ") + kInTerminalVariable +
                                          "=1; cd -- \"$1\" || exit 1; shift; "
                                          "exec \"$@\"",
                                      "zoq", folder};
    shell.insert(shell.end(), command.begin(), command.end());
    return shell;
}

std::vector<std::string> ownCommand() {
    std::vector<std::string> command;
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return command;
    // The resolved path replaces argv[0], which may be a bare name or relative to another folder.
    // readlink adds no terminator, so the length is given.
    command.emplace_back(path, static_cast<size_t>(length));
    std::ifstream line("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(line)), std::istreambuf_iterator<char>());
    // Each argument ends in a NUL, and the first NUL closes argv[0], which is skipped. Empty
    // arguments survive: "zoq", "a", "" yields "a" and "".
    size_t start = all.find('\0');
    while (start != std::string::npos && start + 1 < all.size()) {
        const size_t end = all.find('\0', start + 1);
        command.push_back(all.substr(start + 1, end - start - 1));
        start = end;
    }
    return command;
}

// A terminal, a file or a pipe: someone reads or feeds the stream. /dev/null, a closed stream
// and a socket on stdout or stderr (the desktop's journal) carry nothing a user looks at.
bool carriesData(int fd) {
    if (isatty(fd)) return true;
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    const bool served = fd == STDIN_FILENO && S_ISSOCK(info.st_mode);
    return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || served;
}

bool hasControllingTerminal() {
    // Opening /dev/tty fails when the process has no controlling terminal, even if all streams are
    // redirected.
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace

bool startedFromDesktop() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (carriesData(fd)) return false;
    }
    return !hasControllingTerminal();
}

bool lacksTerminal() {
    return environment(kInTerminalVariable).empty() && startedFromDesktop();
}

std::vector<std::string> terminalEmulatorCommand(const std::vector<std::string>& command,
                                                 const std::string& folder) {
    for (const Emulator& emulator : candidates()) {
        if (!installed(emulator.program)) continue;
        std::vector<std::string> full = {emulator.program};
        full.insert(full.end(), emulator.runOption.begin(), emulator.runOption.end());
        const std::vector<std::string> inner = wrapped(command, folder);
        full.insert(full.end(), inner.begin(), inner.end());
        return full;
    }
    return {};
}

bool relaunchInTerminalEmulator() {
    const std::vector<std::string> command = ownCommand();
    char folder[4096];
    if (command.empty() || !getcwd(folder, sizeof folder)) return false;
    const std::vector<std::string> full = terminalEmulatorCommand(command, folder);
    if (full.empty()) return false;
    std::vector<char*> argv;
    // The pointers lead into the strings of full, which must stay alive and unchanged until the
    // spawn.
    for (const std::string& argument : full)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // True means the emulator was started; nothing waits for it or learns how the command inside
    // it ends.
    return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace zoq
