/*
 * Strings go out whole and lines come in byte by byte through C stdio, with stdout flushed after
 * each write and before each read so that a prompt shows before the wait.
 */
#include "terminal/Console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zoq {

void StdioConsole::WriteToCon(const std::string& whatToWrite) {
    std::fwrite(whatToWrite.data(), 1, whatToWrite.size(), stdout);
    if (std::fflush(stdout) != 0 && errno == EPIPE && outputClosed_) outputClosed_();
}

std::string StdioConsole::ReadFromCon() {
    std::fflush(stdout);
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    const bool ended = c == EOF && line.empty();
    // Input "ab" without a line feed returns ab and counts 0; the next two reads count 1 and 2,
    // and the second calls the handler.
    emptyEnds_ = ended ? emptyEnds_ + 1 : 0;
    if (emptyEnds_ > 1 && endOfInput_) endOfInput_();
    // On a terminal the end of input is one Ctrl+D: the next read waits for typing again.
    if (c == EOF && isatty(STDIN_FILENO)) std::clearerr(stdin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void StdioConsole::SetTitle(const std::string& title) {
    if (!isatty(STDOUT_FILENO)) return;
    std::string sequence = "\033]0;";
    for (char c : title) {
        const unsigned char code = static_cast<unsigned char>(c);
        // BEL or ESC in a title would end the sequence early; without the unsigned cast, UTF-8
        // bytes could compare as negative and be dropped.
        if (code >= 0x20 && code != 0x7F) sequence.push_back(c);
    }
    sequence += "\007";
    WriteToCon(sequence);
}

void StdioConsole::Terminate() {
    std::fflush(stdout);
}

}  // namespace zoq
