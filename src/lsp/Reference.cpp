#include "lsp/Reference.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "lsp/ScriptOutline.h"
#include "variables/Text.h"

namespace zoq::lsp {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the line feed, so the carriage return of a Windows line end is cut
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The leading name of a piece of a heading or a statement: `exit_for;` gives exit_for.
std::string leadingName(const std::string& piece) {
    const std::string trimmed = trimBlanks(piece);
    size_t end = 0;
    while (end < trimmed.size() && IsNameByte(trimmed[end]))
        ++end;
    return lowerText(trimmed.substr(0, end));
}

// The texts between backticks.
std::vector<std::string> codeSpans(const std::string& text) {
    std::vector<std::string> spans;
    for (size_t open = text.find('`'); open != std::string::npos;) {
        const size_t close = text.find('`', open + 1);
        // A backtick without a partner ends the search, and the text after it gives no span.
        if (close == std::string::npos) break;
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return spans;
}

// Blank lines go at both ends but stay in the middle, where markdown needs them between
// paragraphs. The list is taken by value because it is consumed.
std::string trimBody(std::vector<std::string> lines) {
    while (!lines.empty() && trimBlanks(lines.back()).empty())
        lines.pop_back();
    while (!lines.empty() && trimBlanks(lines.front()).empty())
        lines.erase(lines.begin());
    std::string body;
    for (const std::string& line : lines)
        body += line + "\n";
    return body;
}

// A built-in's heading: `name(args)`.
bool isCall(const std::string& title) {
    const size_t open = title.find('(');
    return open != std::string::npos && title.back() == ')' && leadingName(title).size() == open;
}

bool isHeading(const std::string& line) {
    return !line.empty() && line[0] == '#';
}

}  // namespace

// emplace leaves an existing entry untouched, which is what lets the earliest one win. An empty
// key comes from a piece that starts with no name.
void Reference::put(const std::string& key, const ReferenceEntry& entry) {
    if (key.empty()) return;
    entries_.emplace(key, entry);
}

void Reference::addHeading(const std::string& title, const std::string& body) {
    ReferenceEntry entry;
    entry.title = title;
    const size_t open = title.find('(');
    if (isCall(title)) {
        entry.callable = true;
        std::string inner = title.substr(open + 1, title.size() - open - 2);
        for (char& c : inner) {
            if (c == '[' || c == ']') c = ' ';
        }
        entry.forms.push_back(SplitParams(inner));
        entry.markdown = "```\n" + title + "\n```\n" + body;
        const std::string name = title.substr(0, open);
        const auto known = entries_.find(name);
        if (known != entries_.end() && known->second.callable) {
            // A further form of the same built-in.
            known->second.forms.push_back(entry.forms.front());
            known->second.markdown += "\n" + entry.markdown;
            return;
        }
        put(name, entry);
        return;
    }
    entry.markdown = "**" + title + "**\n\n" + body;
    // "if, elseif, else, endif", "open_cd; and close_cd;", "hide; / show;".
    std::string list = title;
    for (const std::string separator : {" and ", " / "}) {
        for (size_t at = list.find(separator); at != std::string::npos; at = list.find(separator))
            list.replace(at, separator.size(), ",");
    }
    std::istringstream pieces(list);
    for (std::string piece; std::getline(pieces, piece, ',');)
        put(leadingName(piece), entry);
}

void Reference::addTableRow(const std::string& line) {
    // The line begins with a bar, so the search starts behind it to find the end of the first
    // cell.
    const size_t second = line.find('|', 1);
    if (second == std::string::npos) return;
    const std::string statement = trimBlanks(line.substr(1, second - 1));
    std::string effect = trimBlanks(line.substr(second + 1));
    if (!effect.empty() && effect.back() == '|') effect.pop_back();
    ReferenceEntry entry;
    entry.title = statement;
    entry.markdown = statement + "\n\n" + trimBlanks(effect) + "\n";
    for (const std::string& span : codeSpans(statement))
        put(leadingName(span), entry);
}

void Reference::addSystemVariables(const std::string& paragraph) {
    ReferenceEntry entry;
    entry.title = "System variables";
    entry.markdown = paragraph;
    for (const std::string& span : codeSpans(paragraph)) {
        // The paragraph may hold other code spans, and only the variables' names become keys. They
        // all share the full paragraph as their text.
        if (span == "True" || span == "False" || span.rfind("zoq.", 0) == 0)
            put(lowerText(span), entry);
    }
}

void Reference::addDocument(const std::string& markdown) {
    const std::vector<std::string> lines = splitLines(markdown);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) {
            size_t end = i + 1;
            while (end < lines.size() && !isHeading(lines[end]))
                ++end;
            const std::string title = trimBlanks(line.substr(line.find(' ') + 1));
            ReferenceEntry section;
            section.title = title;
            section.callable = isCall(title);
            section.markdown = "**" + title + "**\n\n" +
                               trimBody({lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                         lines.begin() + static_cast<std::ptrdiff_t>(end)});
            sections_.push_back(std::move(section));
        }
        if (line.rfind("### ", 0) == 0) {
            size_t end = i + 1;
            while (end < lines.size() && !isHeading(lines[end]))
                ++end;
            addHeading(trimBlanks(line.substr(4)),
                       trimBody({lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 lines.begin() + static_cast<std::ptrdiff_t>(end)}));
        } else if (line.rfind("| `", 0) == 0) {
            addTableRow(line);
        } else if (line.find("System variables:") != std::string::npos) {
            size_t end = i + 1;
            while (end < lines.size() && lines[end].rfind("  ", 0) == 0)
                ++end;
            addSystemVariables(trimBody({lines.begin() + static_cast<std::ptrdiff_t>(i),
                                         lines.begin() + static_cast<std::ptrdiff_t>(end)}));
        }
    }
}

const ReferenceEntry* Reference::find(const std::string& name) const {
    const auto found = entries_.find(name);
    if (found != entries_.end()) return &found->second;
    const auto lowered = entries_.find(lowerText(name));
    return lowered == entries_.end() ? nullptr : &lowered->second;
}

namespace {

// The names written in a piece of code.
std::vector<std::string> namesIn(const std::string& code) {
    std::vector<std::string> names;
    std::string name;
    // The added blank closes a name that reaches the end of the code; `newvar x` gives newvar and
    // x.
    for (const char c : code + " ") {
        if (IsNameByte(c)) {
            name += c;
        } else if (!name.empty()) {
            names.push_back(lowerText(name));
            name.clear();
        }
    }
    return names;
}

// The code a section shows: the code spans of its text, in order, then its indented code lines
// and the lines of its fenced examples.
struct SectionCode {
    std::vector<std::string> spans;
    std::vector<std::string> lines;
};

SectionCode codeOf(const std::string& markdown) {
    SectionCode code;
    bool fenced = false;
    for (const std::string& line : splitLines(markdown)) {
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
        } else if (fenced || line.rfind("    ", 0) == 0) {
            code.lines.push_back(line);
        } else {
            for (const std::string& span : codeSpans(line))
                code.spans.push_back(span);
        }
    }
    return code;
}

// How well a section describes a keyword that has no entry of its own, by what its code shows:
// the keyword alone as the first code of its text (`newvar` declares…), the keyword alone, a
// statement it starts (`resize list, 20;`), or the word somewhere (a name in `for i = 1 to 3`).
// A built-in's entry shows a keyword only in passing, in its examples (`newvar t` of `rpn`), and
// its words in its messages ("Invalid procedure call"): it ranks below every other section.
// 0: the section does not show the word.
int mentionRank(const ReferenceEntry& section, const std::string& word) {
    const SectionCode code = codeOf(section.markdown);
    int rank = 0;
    const auto weigh = [&](const std::string& piece, bool first) {
        const std::vector<std::string> names = namesIn(piece);
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] != word) continue;
            const bool alone = lowerText(trimBlanks(piece)) == word;
            const bool starts = i == 0 && leadingName(piece) == word;
            rank = std::max(rank, alone ? (first ? 4 : 3) : starts ? 2 : 1);
        }
    };
    for (size_t i = 0; i < code.spans.size(); ++i)
        weigh(code.spans[i], i == 0);
    for (const std::string& line : code.lines)
        weigh(line, false);
    if (rank == 0) return 0;
    return section.callable ? 1 : rank + 1;
}

}  // namespace

const ReferenceEntry* Reference::findMention(const std::string& word) const {
    const ReferenceEntry* best = nullptr;
    int bestRank = 0;
    for (const ReferenceEntry& section : sections_) {
        const int rank = mentionRank(section, word);
        if (rank == 0) continue;
        // A section named after the word ("Functions" for function) is the one to show.
        if (lowerText(section.title).rfind(word, 0) == 0) return &section;
        if (rank > bestRank) {
            best = &section;
            bestRank = rank;
        }
    }
    return best;
}

const Reference& BuiltInReference() {
    // A local static is initialized once, even when several threads call at the same time. The
    // order of the embedded texts matters, as it decides which entry of a repeated name is kept.
    static const Reference reference = [] {
        Reference r;
        for (const std::string& text : EmbeddedReferenceTexts())
            r.addDocument(text);
        return r;
    }();
    return reference;
}

}  // namespace zoq::lsp
