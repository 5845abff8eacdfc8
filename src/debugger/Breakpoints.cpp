/*
 * Turns the lines a user asks to stop at into places of statements in the script, and marks those
 * places in a table with one entry per character position. Positions count from 1, and 0 stands
 * for no place. load must come before set, because set relies on the statement places, line starts
 * and mark table that load builds. Two free functions serve a breakpoint's extras: one decides
 * whether a hit count meets its condition, the other splits a log message into text and
 * expressions.
 */
#include "debugger/Breakpoints.h"

#include <algorithm>
#include <cctype>

#include "checker/Checker.h"

namespace zoq {

void Breakpoints::load(const std::string& script) {
    places_ = StatementPlaces(script);
    lineStarts_.assign(1, 1);
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '\n') lineStarts_.push_back(static_cast<int32_t>(i) + 2);
    }
    // Two spare entries make every position from 0 to one past the end a valid index.
    marks_.assign(script.size() + 2, 0);
    // The old places belong to the previous text. These breakpoints stay without a place or mark
    // until set is called again.
    for (Breakpoint& b : set_)
        b.place = 0;
}

int32_t Breakpoints::lineOf(int32_t place) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), place);
    return static_cast<int32_t>(after - lineStarts_.begin());
}

int32_t Breakpoints::columnOf(int32_t place) const {
    const int32_t line = lineOf(place);
    if (line < 1) return 1;
    return place - lineStarts_[static_cast<size_t>(line) - 1] + 1;
}

int32_t Breakpoints::statementFrom(int32_t line) const {
    if (line < 1) line = 1;
    if (line > lineCount()) return 0;
    const int32_t start = lineStarts_[static_cast<size_t>(line) - 1];
    // A line without a statement slides to the next one that has some. The binary search needs
    // places_ in ascending order.
    const auto found = std::lower_bound(places_.begin(), places_.end(), start);
    return found == places_.end() ? 0 : *found;
}

// The range is half open: a breakpoint at end does not count.
bool Breakpoints::anyWithin(int32_t first, int32_t end) const {
    for (const Breakpoint& b : set_) {
        if (b.place >= first && b.place < end) return true;
    }
    return false;
}

// Replaces the whole set and answers each request in order, also those that found no place. Ids
// keep counting up across calls, so an old id does not come to mean a new breakpoint.
std::vector<BreakpointResult> Breakpoints::set(const std::vector<BreakpointRequest>& requests) {
    std::fill(marks_.begin(), marks_.end(), 0);
    set_.clear();
    std::vector<BreakpointResult> results;
    for (const BreakpointRequest& request : requests) {
        BreakpointResult result;
        result.id = nextId_++;
        result.line = request.line;
        const int32_t place = request.line < 1 ? 0 : statementFrom(request.line);
        if (request.line < 1) {
            result.message = "line " + std::to_string(request.line) + " is no line of the program";
        } else if (place == 0) {
            result.message = "no statement at or after line " + std::to_string(request.line);
        } else {
            result.verified = true;
            result.line = lineOf(place);
            result.column = columnOf(place);
            set_.push_back(Breakpoint{result.id, place, request, 0, false});
            marks_[static_cast<size_t>(place)] = 1;
        }
        results.push_back(result);
    }
    return results;
}

namespace {

// A whole number made of digits only, after blanks; -1 otherwise.
int64_t countValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t end = text.size();
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // Fifteen digits stay far below the limit of int64_t, so the sum below cannot overflow.
    if (i == end || end - i > 15) return -1;
    int64_t value = 0;
    for (size_t k = i; k < end; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return -1;
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

}  // namespace

bool HitConditionHolds(const std::string& condition, int64_t hits) {
    // The longer operators come first: if ">" were tried before ">=", ">= 5" would leave "= 5",
    // which is no number. A bare "5" keeps the default and means the fifth hit.
    static const char* const operators[] = {"==", ">=", "<=", ">", "<", "%"};
    std::string rest = condition;
    std::string op = "==";
    const size_t start = rest.find_first_not_of(" \t");
    if (start != std::string::npos) {
        for (const char* candidate : operators) {
            if (rest.compare(start, std::string(candidate).size(), candidate) == 0) {
                op = candidate;
                rest = rest.substr(start + op.size());
                break;
            }
        }
    }
    const int64_t n = countValue(rest);
    if (n < 0) return false;
    if (op == "==") return hits == n;
    if (op == ">=") return hits >= n;
    if (op == "<=") return hits <= n;
    if (op == ">") return hits > n;
    if (op == "<") return hits < n;
    // "% 3" holds at hits 3, 6 and 9. Testing n > 0 first keeps "% 0" from dividing by zero.
    return n > 0 && hits % n == 0;
}

// Text and expressions alternate, starting with text: "x={x}!" gives "x=", "x" and "!", so the odd
// indexes hold the expressions. A message that opens with a brace has an empty first part, which
// keeps that order.
std::vector<std::string> LogMessageParts(const std::string& message) {
    std::vector<std::string> parts(1);
    bool inside = false;
    for (char c : message) {
        if (!inside && c == '{') {
            parts.emplace_back();
            inside = true;
        } else if (inside && c == '}') {
            parts.emplace_back();
            inside = false;
        } else {
            parts.back() += c;
        }
    }
    // An expression left open is text as written.
    if (inside) {
        const std::string open = parts.back();
        parts.pop_back();
        parts.back() += "{" + open;
    }
    return parts;
}

}  // namespace zoq
