#include "repl/qt/EditLineSource.h"

#include <editline/readline.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "repl/Completion.h"
#include "repl/Prompt.h"

namespace zoq {

namespace {

const int kHistoryLines = 1000;
// A name may hold `.` (zoq.crlf), `_` and `~` (~main); everything else ends the word.
char kWordBreaks[] = " \t\n\"'`@$><=;|&{}()[],+-*/%^!:#";

// The source whose line is being edited, for the editor's completion callback.
EditLineSource* editing = nullptr;
// The names that complete the word at the cursor, handed out one by one.
std::vector<std::string> offered;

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

char* nextOffered(const char* /*text*/, int state) {
    static size_t next = 0;
    if (state == 0) next = 0;
    return next < offered.size() ? strdup(offered[next++].c_str()) : nullptr;
}

// Tab: what the language server would offer at the cursor, with the session's entries before it.
char** completeWord(const char* text, int /*start*/, int end) {
    rl_attempted_completion_over = 1;  // names only, never files
    offered.clear();
    if (editing == nullptr) return nullptr;
    const std::string line(rl_line_buffer, static_cast<size_t>(end));
    offered = CompleteAtPrompt(editing->context(), line).names;
    return offered.empty() ? nullptr : rl_completion_matches(text, nextOffered);
}

}  // namespace

EditLineSource::EditLineSource(std::string historyFile) : historyFile_(std::move(historyFile)) {
    // The prompt's own SIGINT handler decides what Ctrl-C does.
    rl_catch_signals = 0;
    rl_getc_function = readKey;
    rl_attempted_completion_function = completeWord;
    rl_completer_word_break_characters = kWordBreaks;
    rl_completion_append_character = '\0';
    rl_initialize();
    using_history();
    stifle_history(kHistoryLines);
    if (!historyFile_.empty()) read_history(historyFile_.c_str());
    editing = this;
}

EditLineSource::~EditLineSource() {
    saveHistory();
    if (editing == this) editing = nullptr;
}

std::optional<std::string> EditLineSource::readLine(bool continuation) {
    if (recalled_.empty()) {
        char* typed = readline(continuation ? "...> " : prompt_.c_str());
        if (typed == nullptr) {
            entry_.clear();
            return std::nullopt;
        }
        // A block recalled from the history comes back as one text of several lines.
        std::string text(typed);
        std::free(typed);
        for (size_t start = 0;;) {
            const size_t end = text.find('\n', start);
            recalled_.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    std::string line = std::move(recalled_.front());
    recalled_.pop_front();
    entry_ += line + "\r\n";
    return line;
}

void EditLineSource::remember(const std::string& entry) {
    session_ += entry_;
    entry_.clear();
    recalled_.clear();
    if (!entry.empty()) add_history(entry.c_str());
}

void EditLineSource::saveHistory() {
    if (historyFile_.empty()) return;
    write_history(historyFile_.c_str());
    history_truncate_file(historyFile_.c_str(), kHistoryLines);
}

}  // namespace zoq
