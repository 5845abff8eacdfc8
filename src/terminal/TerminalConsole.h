// A console program started without a terminal of its own (from a file manager or a desktop
// launcher) opens a terminal emulator and runs its own command again inside it, so that the user
// has a console to read and type in.
#pragma once

#include <string>
#include <vector>

namespace zoq {

// The marker the command run inside the emulator carries, so that it never relaunches itself.
inline constexpr const char* kInTerminalVariable = "ZOQ_IN_TERMINAL";

// Started as a desktop starts programs: no standard stream is a terminal, a regular file or a
// pipe (nor stdin a socket: a service's connection), and there is no controlling terminal. A
// program started from a shell, cron or CI has one of them, however its streams are redirected.
bool startedFromDesktop();
// Started from a desktop and not already relaunched.
bool lacksTerminal();

// The emulator's program and arguments that run `command` in a new terminal window, in `folder`;
// empty when no terminal emulator is installed.
std::vector<std::string> terminalEmulatorCommand(const std::vector<std::string>& command,
                                                 const std::string& folder);

// Runs this process's own command again in a terminal emulator; true when one was started.
bool relaunchInTerminalEmulator();

}  // namespace zoq
