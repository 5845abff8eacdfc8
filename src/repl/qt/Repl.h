// `zoq repl`: the interactive prompt, with the headless front end (output on stdout, input
// statements read stdin) and the line editor on a terminal.
#pragma once

namespace zoq {

// Runs the session to its end; the process ends with it.
[[noreturn]] void RunRepl(char* programName);

}  // namespace zoq
