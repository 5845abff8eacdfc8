/*
 * Holds the usage lines and help texts of the zoq commands and joins them into the strings that
 * other code shows; nothing is printed here. The constants meet in one table keyed by command
 * name, where CommandHelp and CommandUsage look a name up and put its text together anew on a
 * call. ToolUsage and ToolHelp are built once, on first use, and handed out by reference, and
 * ToolHelp contains ToolUsage. The general texts are not generated from the table, so a new
 * command needs an entry there and its own words in both of them.
 */
#include "startup/ToolHelp.h"

#include <map>

namespace zoq {

namespace {

// The usage constants carry neither the "usage: " prefix nor a line end, because the functions
// below add what the place needs. The two literals here join into one line, so the blank after
// SCRIPT has to stay, or the text would read SCRIPT[ARG...].
const char* const kRunUsage =
    "zoq run [--window|--headless|--console] [--debug] [--raw] [--max-memory SIZE] SCRIPT "
    "[ARG...]";
const char* const kBuildUsage =
    "zoq build SCRIPT -o APP [--type zoq|dos|reg] [--scrambled] [--raw] [--force]";
const char* const kCheckUsage = "zoq check [--raw] SCRIPT...";
// This constant and the next two reach the output only through the table. ToolUsage spells the
// three commands on a shared line of its own, without --stdio, so a change here does not show
// there.
const char* const kReplUsage = "zoq repl";
const char* const kLspUsage = "zoq lsp [--stdio]";
const char* const kDapUsage = "zoq dap [--stdio]";
const char* const kDebugUsage = "zoq debug SCRIPT [ARG...]";

// The help texts end with their own line end, since CommandHelp appends nothing after them. The
// defaults described are decided elsewhere: startApplication chooses between window and headless,
// and readEnvironment falls back to DefaultMemoryLimit, so a change there needs one here.
const char* const kRunHelp =
    "Runs SCRIPT straight from its file, as an application runs its own script.\n"
    "The ARGs, joined by single blanks, are its command line (zoq.args, zoq.command);\n"
    "a word with a blank stands in double quotes, a quote in it is written \\\".\n"
    "SCRIPT - reads the script from stdin.\n"
    "Bare LF line ends become CR LF and a first line starting with #! is blanked.\n"
    "\n"
    "Options:\n"
    "  --window     the terminal window (the default when a display is available)\n"
    "  --headless   no window: the output on stdout, the input from stdin\n"
    "  --console    the console type, as an application built with --type dos\n"
    "  --debug      developer mode, as the command line debug gives it (no ARGs)\n"
    "  --raw        the script's bytes as they are, without the line-end conversion\n"
    "  --max-memory SIZE\n"
    "               the memory the run may hold (512M, 2G; default a quarter of the\n"
    "               machine's memory); past it a growing text or array ends in the\n"
    "               error \"Out of memory\"\n"
    "\n"
    "An error ends the run with status 1. After the error block, a line\n"
    "at FILE:LINE:COL names the error's place in the file.\n"
    "\n"
    "Examples:\n"
    "  zoq run examples/hello.zoq\n"
    "  zoq run --headless examples/guess.zoq < answers.txt\n"
    "  zoq examples/hello.zoq first second\n";

// The names listed under --type stand in kBuildUsage too, and the two lists have to change
// together.
const char* const kBuildHelp =
    "Writes APP: a copy of the host program zoqhost with the script appended.\n"
    "APP is written in full to a temporary file beside it and then renamed, with\n"
    "mode 0755; it may not be SCRIPT itself. A script with errors (see zoq check)\n"
    "is not built.\n"
    "\n"
    "Options:\n"
    "  -o APP        the application to write\n"
    "  --type TYPE   zoq: the terminal window (the default), dos: a console,\n"
    "                reg: records the host's revision and ends\n"
    "  --scrambled   store the script scrambled\n"
    "  --raw         the script's bytes as they are, without the line-end conversion\n"
    "  --force       build even when the check finds errors\n"
    "\n"
    "Examples:\n"
    "  zoq build examples/hello.zoq -o hello\n"
    "  zoq build tool.zoq -o tool --type dos --scrambled\n";

const char* const kCheckHelp =
    "Links each SCRIPT as the host does and walks every function without running it.\n"
    "Each problem is one line, FILE:LINE:COL: error: MESSAGE, or warning: where\n"
    "it depends on the run. A clean script prints nothing. The status is 1 when\n"
    "any script has an error, 0 otherwise.\n"
    "\n"
    "Options:\n"
    "  --raw   the scripts' bytes as they are, without the line-end conversion\n"
    "\n"
    "Examples:\n"
    "  zoq check examples/hello.zoq\n"
    "  zoq check *.zoq\n";

// The doubled backslashes in the printf example print as a backslash and an n, which the user's
// printf then turns into line ends. A single backslash would break the example across several
// lines of the help.
const char* const kReplHelp =
    "An interactive prompt: each entry runs as plain code in one session, so\n"
    "variables stay and functions entered earlier can be called. A block (if, do,\n"
    "for, switch, a function's braces) goes on at the ...> prompt until it is\n"
    "closed; a missing final ; is added. A bare expression shows its value. An\n"
    "error shows its block and the prompt comes back. Ctrl-C stops the running\n"
    "entry; Ctrl-D or end; ends the session. On a terminal the line editor keeps\n"
    "its history in ~/.local/share/Zoq/repl_history (Up recalls a whole block) and\n"
    "Tab completes names; from a pipe it reads plain lines, and an error makes the\n"
    "exit status 1. zoq with no arguments on a terminal starts it too.\n"
    "\n"
    "Examples:\n"
    "  zoq repl\n"
    "  printf 'newvar x = 2;\\nx * 21\\n' | zoq repl\n";

const char* const kLspHelp =
    "A language server for editors, on stdin and stdout: the problems zoq check\n"
    "finds as you type, completion of keywords, built-ins, system variables,\n"
    "functions and variables, hover, signature help, go to definition, references\n"
    "and the script's functions as symbols. Editors start it themselves; see\n"
    "editors/ for VS Code and Neovim.\n";

const char* const kDapHelp =
    "The debug adapter for editors (the Debug Adapter Protocol), on stdin and\n"
    "stdout. It runs the program it debugs in its own process: breakpoints by\n"
    "line with conditions, hit counts and log points, stops at errors, stepping by\n"
    "statement, the calls with their variables, and evaluation in a call. Editors\n"
    "start it themselves; see editors/ for VS Code and Neovim, and docs/debugging.md.\n";

// The last example feeds the debugger four lines (break 12, run, print n, continue); the 3 after
// count.zoq is the script's own argument.
const char* const kDebugHelp =
    "A debugger at the terminal: SCRIPT runs headless under it with the ARGs as its\n"
    "command line. Commands: break LINE [if EXPR], delete [N], run, continue, next,\n"
    "step, finish, print EXPR, locals, bt, frame N, list [LINE], quit, help. An\n"
    "empty line repeats the last command; Ctrl-C stops the running program where it\n"
    "is. On a terminal the line editor keeps its history in\n"
    "~/.local/share/Zoq/debug_history; from a pipe it reads plain lines, and the\n"
    "program's input statements read the lines after the command that runs it.\n"
    "\n"
    "Examples:\n"
    "  zoq debug game.zoq\n"
    "  printf 'break 12\\nrun\\nprint n\\ncontinue\\n' | zoq debug count.zoq 3\n";

// Reached as CommandHelp("help"), a name that the bracketed command lists leave out.
const char* const kHelpHelp =
    "Shows the commands and options, or one command's options and examples.\n"
    "\n"
    "Examples:\n"
    "  zoq help\n"
    "  zoq help check\n";

// Both members point at string literals, which last as long as the program, so an entry owns
// nothing and frees nothing.
struct Command {
    const char* usage;
    const char* help;
};

// Names match exactly, case included. The table is a function static, built on the first call, so
// a use during another file's static initialisation still finds it ready. Its sorted order never
// reaches the output, because the callers only look up single names.
const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"run", {kRunUsage, kRunHelp}},
        {"build", {kBuildUsage, kBuildHelp}},
        {"check", {kCheckUsage, kCheckHelp}},
        {"repl", {kReplUsage, kReplHelp}},
        {"lsp", {kLspUsage, kLspHelp}},
        {"dap", {kDapUsage, kDapHelp}},
        {"debug", {kDebugUsage, kDebugHelp}},
        {"help", {"zoq help [run|build|check|repl|lsp|dap|debug]", kHelpHelp}},
    };
    return table;
}

}  // namespace

// The later forms are indented by seven blanks, the width of "usage: ", so that each zoq stands
// under the first. The bracketed names repeat the table's keys except help and are kept in step by
// hand.
const std::string& ToolUsage() {
    // The sum has to start from a std::string, since two plain character pointers cannot be added.
    static const std::string usage =
        std::string("usage: ") + kRunUsage + "\n       " + kBuildUsage + "\n       " + kCheckUsage +
        "\n       zoq repl | zoq lsp | zoq dap\n"
        "       " +
        kDebugUsage +
        "\n"
        "       zoq SCRIPT [ARG...]\n"
        "       zoq help [run|build|check|repl|lsp|dap|debug] | --help | --version\n";
    return usage;
}

// ToolUsage already ends its last line, so the single line end after it gives one blank line
// before the commands. Calling it inside the initialiser also completes its static first, which is
// therefore destroyed after this one.
const std::string& ToolHelp() {
    static const std::string help =
        "zoq runs, checks and builds Zoq scripts.\n\n" + ToolUsage() +
        "\n"
        "Commands:\n"
        "  run      run a script straight from its file\n"
        "  build    make an application: the host program with the script appended\n"
        "  check    list every problem of scripts without running them\n"
        "  repl     an interactive prompt (also zoq alone on a terminal)\n"
        "  lsp      the language server that editors start\n"
        "  dap      the debug adapter that editors start\n"
        "  debug    a debugger at the terminal\n"
        "  help     this text, or a command's options and examples\n"
        "\n"
        "A first word that is no command names a script: zoq SCRIPT [ARG...] is\n"
        "zoq run SCRIPT [ARG...], so a script starting with #!/usr/bin/env zoq runs\n"
        "as a program. Started from a shell, the short form runs headless and types\n"
        "without a pause; SCRIPT - reads the script from stdin.\n"
        "\n"
        "Options:\n"
        "  --help, -h   this text\n"
        "  --version    the version of zoq\n"
        "\n"
        "Exit status: 0 done, 1 an error of a script or a file, 2 a usage error.\n"
        "Run zoq help COMMAND for a command's options and examples.\n";
    return help;
}

std::string CommandHelp(const std::string& command) {
    const auto found = commands().find(command);
    // Empty is an unmistakable sign of an unknown name, since a known command's text holds at
    // least the "usage: " prefix.
    if (found == commands().end()) return std::string();
    // The first line end closes the usage line and the second leaves a blank one: for "repl" the
    // result is "usage: zoq repl", an empty line, then the text of kReplHelp.
    return std::string("usage: ") + found->second.usage + "\n\n" + found->second.help;
}

std::string CommandUsage(const std::string& command) {
    const auto found = commands().find(command);
    // The table has no empty key, so "" ends here just as a mistyped name does. Unlike
    // CommandHelp, the result does not tell the caller that the name was unknown.
    if (found == commands().end()) return ToolUsage();
    return std::string("usage: ") + found->second.usage + "\n";
}

}  // namespace zoq
