#include "startup/CommandLine.h"

namespace zoq {

std::string QuoteCommandWord(const std::string& word) {
    const bool wrapped = word.empty() || word.find_first_of(" \t") != std::string::npos;
    std::string out;
    if (wrapped) out += '"';
    size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes that stand before a quote are doubled; elsewhere they mean themselves.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        out += c;
        backslashes = 0;
    }
    // A closing quote follows the last backslashes: they are doubled too.
    out.append(wrapped ? 2 * backslashes : backslashes, '\\');
    if (wrapped) out += '"';
    return out;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) line += ' ';
        line += QuoteCommandWord(words[i]);
    }
    return line;
}

}  // namespace zoq
