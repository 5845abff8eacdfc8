#include "repl/qt/EditLineSource.h"

#include <editline/readline.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "repl/Prompt.h"

namespace zoq {

namespace {

const int kHistoryLines = 1000;

// The editor's reads: Ctrl-C ends the line being typed as the end of input would, and the prompt
// then sees the interruption and drops the line.
int readKey(FILE* /*stream*/) {
    for (;;) {
        unsigned char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got == 1) return c;
        if (got < 0 && errno == EINTR && !InterruptPending()) continue;
        return EOF;
    }
}

}  // namespace

EditLineSource::EditLineSource(std::string historyFile) : historyFile_(std::move(historyFile)) {
    // The prompt's own SIGINT handler decides what Ctrl-C does.
    rl_catch_signals = 0;
    rl_getc_function = readKey;
    rl_initialize();
    using_history();
    stifle_history(kHistoryLines);
    if (!historyFile_.empty()) read_history(historyFile_.c_str());
}

EditLineSource::~EditLineSource() {
    saveHistory();
}

std::optional<std::string> EditLineSource::readLine(bool continuation) {
    char* typed = readline(continuation ? "...> " : "zoq> ");
    if (typed == nullptr) return std::nullopt;
    std::string line(typed);
    std::free(typed);
    if (!line.empty()) add_history(line.c_str());
    return line;
}

void EditLineSource::saveHistory() {
    if (historyFile_.empty()) return;
    write_history(historyFile_.c_str());
    history_truncate_file(historyFile_.c_str(), kHistoryLines);
}

}  // namespace zoq
