// The start-up sequence: choose the image, load the script, prepare the run mode, create the
// system variables, link, and run `main` or the whole script; and what follows its end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Runtime.h"

namespace zoq {

struct StartupOptions {
    std::string commandLine;                // the program's arguments as one text
    std::vector<std::string> commandWords;  // the same arguments, one by one
    std::optional<std::string> scriptText;  // `zoq run`: the script comes from a file
    std::string scriptFile;                 // `zoq run`: that file as named, for error places
    bool consoleMode = false;               // `zoq run --console`
    bool forceDevMode = false;              // `zoq run --debug`
};

// The developer image: ZOQ_DEV_IMAGE, else the setting, else a file in the user's data folder.
std::string DeveloperImagePath(const Runtime& rt);
// Step 1: loads the script into FullScript and sets ConsoleMode. True when it may go on. The
// script text of `zoq run` moves into FullScript: options keep an empty text.
bool LoadScript(Runtime& rt, StartupOptions& options);
// Steps 2 to 14; returns when the first body has returned.
void RunStartup(Runtime& rt, const StartupOptions& options);
// `zoq check`: the system variables, the linker and the lookup of `main`, nothing run.
void LinkOnly(Runtime& rt);
// The prompt: the system variables and a seeded generator, ready to run entries as plain code.
void StartSession(Runtime& rt);
// After the first body: the window waits to be closed, open sockets keep the program serving
// events; then the program ends.
[[noreturn]] void FinishRun(Runtime& rt);

}  // namespace zoq
