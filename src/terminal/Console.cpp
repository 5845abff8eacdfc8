#include "terminal/Console.h"

#include <unistd.h>

#include <cstdio>

namespace zoq {

void StdioConsole::WriteToCon(const std::string& whatToWrite) {
    std::fwrite(whatToWrite.data(), 1, whatToWrite.size(), stdout);
    std::fflush(stdout);
}

std::string StdioConsole::ReadFromCon() {
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void StdioConsole::SetTitle(const std::string& title) {
    if (!isatty(STDOUT_FILENO)) return;
    std::string sequence = "\033]0;" + title + "\007";
    std::fwrite(sequence.data(), 1, sequence.size(), stdout);
    std::fflush(stdout);
}

}  // namespace zoq
