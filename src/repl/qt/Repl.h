// `zoq repl`: the interactive prompt, with the headless front end (output on stdout, input
// statements read stdin) and the line editor on a terminal.
#pragma once

#include <memory>
#include <string>

#include "Runtime.h"
#include "repl/LineSource.h"

namespace zoq {

// Where a history of the given name is kept: $XDG_DATA_HOME/Zoq/NAME, else
// ~/.local/share/Zoq/NAME (the folder is made); empty when there is no such folder.
std::string HistoryFilePath(const std::string& name);
// The lines typed on a terminal through the line editor (libedit), the history kept in the named
// file; plain lines from a pipe. With rt, `end;` writes the history before the process leaves.
std::unique_ptr<LineSource> MakeLineSource(Runtime* rt, const std::string& historyName);

// Runs the session to its end; the process ends with it.
[[noreturn]] void RunRepl(char* programName);

}  // namespace zoq
