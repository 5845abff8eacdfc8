// `zoq debug`: the debugger's engine at a terminal, with the commands a gdb or pdb user types:
// break, run, next, step, finish, continue, print, locals, bt, frame, list, delete, quit. The
// commands come from a line source (the line editor on a terminal, plain lines from a pipe); what
// the debugger says goes to its output, between what the program writes there.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "debugger/Debugger.h"
#include "repl/LineSource.h"

namespace zoq {

class TerminalDebugger : public DebugClient {
  public:
    // script is the program's text as it runs; file names it in what the debugger says.
    TerminalDebugger(Debugger& debugger, LineSource& commands, FILE* out, std::string file,
                     const std::string& script);

    // Before the program runs: commands until `run` (true) or `quit` or the end of the input
    // (false).
    bool beforeRun();
    // The program has ended with the status.
    void ended(int status);

    void stopped(const StopInfo& info) override;
    void serveRunning() override {}
    void output(const std::string& text) override;

  private:
    enum class Outcome { Stay, Resume, Start, Quit };
    Outcome command(const std::string& line);
    Outcome resume(StepMode mode);
    void addBreakpoint(const std::string& rest);
    void removeBreakpoint(const std::string& rest);
    void list(int32_t around);
    void print(const std::string& expression);
    void locals();
    void backtrace();
    void selectFrame(const std::string& rest);
    void help();
    void say(const std::string& text);
    void sayLine(int32_t line);

    Debugger& debugger_;
    LineSource& commands_;
    FILE* out_;
    std::string file_;
    std::vector<std::string> lines_;  // the script's lines, without their line ends
    std::vector<BreakpointRequest> breakpoints_;
    bool running_ = false;
    bool stopped_ = false;
    size_t frame_ = 0;  // the frame print and locals look at
    std::string last_;  // the last command, which an empty line repeats at a terminal
};

}  // namespace zoq
