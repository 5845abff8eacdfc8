/*
 * Keeps the lines of an unfinished entry in one string and decides from that text when the entry
 * is complete. OpenBlocks scans the text from its start on each call, adding 1 for an opener and
 * taking 1 off for a closer; complete() needs a result of zero or less, and a brace somewhere
 * after a leading `function`. WithFinalSemicolon works on the last line alone, placing the `;`
 * before a trailing comment.
 */
#include "repl/EntryReader.h"

#include <cctype>
#include <string_view>

#include "variables/Text.h"

namespace zoq {

namespace {

bool isWordChar(char c) {
    // The dot belongs to a word, so `a.next` is one word and not the keyword `next`. The cast
    // matters because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

// The change in open blocks that a word makes; `next` is what follows it in the text.
int wordWeight(const std::string& word, char next) {
    // Opening words and `next` count only before a space or tab, the other closing words whatever
    // follows: `if (a) {` gives 2, and `} endif` brings it back to 0.
    const bool blank = next == ' ' || next == '\t';
    if ((word == "if" || word == "for" || word == "switch") && blank) return 1;
    if (word == "do" && blank) return 1;
    if (word == "next" && blank) return -1;
    if (word == "endif" || word == "loop" || word == "endswitch") return -1;
    return 0;
}

size_t skipLine(const std::string& text, size_t i) {
    const size_t end = text.find('\n', i);
    return end == std::string::npos ? text.size() : end;
}

size_t skipString(const std::string& text, size_t i) {
    const size_t end = text.find('"', i + 1);
    // An unclosed quote takes the rest of the text, so no block after it is counted.
    return end == std::string::npos ? text.size() : end + 1;
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string trimSpace(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string lastWord(const std::string& line) {
    size_t end = line.size();
    size_t start = end;
    while (start > 0 && isWordChar(line[start - 1]))
        --start;
    return lowerText(line.substr(start, end - start));
}

}  // namespace

int OpenBlocks(const std::string& text) {
    int open = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = skipString(text, i);
        } else if (c == '\'' || text.compare(i, 2, "//") == 0) {
            i = skipLine(text, i);
        } else if (c == '{' || c == '}') {
            open += c == '{' ? 1 : -1;
            ++i;
        } else if (isWordChar(c)) {
            const size_t start = i;
            while (i < text.size() && isWordChar(text[i]))
                ++i;
            const char next = i < text.size() ? text[i] : '\0';
            open += wordWeight(lowerText(text.substr(start, i - start)), next);
        } else {
            ++i;
        }
    }
    return open;
}

// Where a comment starts on the line (outside quotes), or the line's length.
size_t commentStart(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (!quoted && (line[i] == '\'' || line.compare(i, 2, "//") == 0)) return i;
    }
    return line.size();
}

std::string WithFinalSemicolon(const std::string& entry) {
    std::string text = entry;
    // A trailing line break would otherwise leave an empty last line, and the statement before it
    // would get no `;`.
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
    const size_t lineStart =
        text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1;
    size_t codeEnd = lineStart + commentStart(text.substr(lineStart));
    while (codeEnd > lineStart && isSpace(text[codeEnd - 1]))
        --codeEnd;
    const std::string code = text.substr(lineStart, codeEnd - lineStart);
    if (code.empty()) return text;
    const char last = code.back();
    if (last == ';' || last == '}' || last == '{') return text;
    const std::string word = lastWord(code);
    if (word == "endif" || word == "loop" || word == "else" || word == "then") return text;
    // `x = 1 // note` has codeEnd 5 and becomes `x = 1; // note`; appended at the end, the `;`
    // would fall inside the comment.
    return text.insert(codeEnd, ";");
}

void EntryReader::addLine(const std::string& line) {
    if (!text_.empty()) text_ += "\r\n";
    text_ += line;
    // Blank lines before an entry leave it empty; those inside it stay.
    if (trimSpace(text_).empty()) text_.clear();
}

// A declaration whose `{` stands on a later line, as scripts are usually written.
bool awaitsBody(const std::string& text) {
    const std::string start = lowerText(trimSpace(text).substr(0, 9));
    return start == "function " && text.find('{') == std::string::npos;
}

std::string EntryReader::typed() const {
    std::string lines;
    for (size_t i = 0; i < text_.size(); ++i) {
        // Drops only the CR of the pair; the next turn copies the LF.
        if (text_.compare(i, 2, "\r\n") == 0) continue;
        lines += text_[i];
    }
    return lines;
}

bool EntryReader::complete() const {
    // A surplus closer, such as a lone `}` with -1, also completes the entry, since further lines
    // could not be awaited sensibly.
    return !text_.empty() && !awaitsBody(text_) && OpenBlocks(text_) <= 0;
}

}  // namespace zoq
