// The line breakpoints of one program: where its statements start, which of those places carry a
// breakpoint (one byte per character of the script, so that the check before each statement is
// a single lookup), and each breakpoint's condition, hit count and log message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zoq {

struct BreakpointRequest {
    int32_t line = 0;
    std::string condition;     // a Zoq expression; empty: always
    std::string hitCondition;  // "N", "== N", ">= N", "> N", "< N", "<= N", "% N"; empty: always
    std::string logMessage;    // a log point: "{expression}" parts are evaluated; nothing stops
};

struct BreakpointResult {
    int id = 0;
    bool verified = false;
    int32_t line = 0;  // where it stands (the first line from the one asked with a statement)
    int32_t column = 0;
    std::string message;  // why it is not verified
};

struct Breakpoint {
    int id = 0;
    int32_t place = 0;  // the statement it stands on
    BreakpointRequest request;
    int64_t hits = 0;
    bool conditionFailed = false;  // its condition failed once (and was said so)
};

class Breakpoints {
  public:
    void load(const std::string& script);
    std::vector<BreakpointResult> set(const std::vector<BreakpointRequest>& requests);

    bool at(int32_t place) const {
        return place >= 0 && static_cast<size_t>(place) < marks_.size() && marks_[static_cast<size_t>(place)] != 0;
    }
    std::vector<Breakpoint>& all() { return set_; }
    // Whether a breakpoint stands at a place from first up to (not including) end.
    bool anyWithin(int32_t first, int32_t end) const;

    int32_t lineOf(int32_t place) const;
    int32_t columnOf(int32_t place) const;
    // The first statement at or after the line; 0 when there is none.
    int32_t statementFrom(int32_t line) const;
    int32_t lineCount() const { return static_cast<int32_t>(lineStarts_.size()); }
    const std::vector<int32_t>& statements() const { return places_; }

  private:
    std::vector<int32_t> places_;      // statement starts, ascending
    std::vector<int32_t> lineStarts_;  // the place of each line's first character
    std::vector<uint8_t> marks_;       // by place: a breakpoint stands there
    std::vector<Breakpoint> set_;
    int nextId_ = 1;
};

// Whether the hit count satisfies the condition; false also for a condition that is no count.
bool HitConditionHolds(const std::string& condition, int64_t hits);
// The parts of a log message: even indexes are text, odd ones the expressions between braces.
std::vector<std::string> LogMessageParts(const std::string& message);

}  // namespace zoq
