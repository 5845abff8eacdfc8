// One session of the prompt: every entry runs as plain code in the same runtime, so variables
// stay, functions entered earlier can be called, and an entry that is a bare expression shows its
// value. An error or an interruption ends only the entry.
#pragma once

#include <cstdio>
#include <string>

#include "Runtime.h"
#include "repl/PromptErrors.h"

namespace zoq {

class ReplSession {
  public:
    // Shown values go to out, errors to errors; the session takes the runtime's reports.
    ReplSession(Runtime& rt, FILE* out, FILE* errors);
    // Runs one complete entry (as the entry reader gives it).
    void run(const std::string& entry);
    // Ends the line the entries' output left open, so that the next prompt starts a line.
    void endOutputLine();
    bool anyFailed() const { return errors_.anyFailed(); }

  private:
    void defineFunctions(const std::string& entry);
    bool showValue(const std::string& entry);
    void settle();
    bool outputOpen();

    Runtime& rt_;
    FILE* out_;
    PromptErrors errors_;
    size_t shownAt_ = 0;  // length of the terminal text when the last value was shown
};

// Whether the entry declares functions (its first word is `function`).
bool DeclaresFunctions(const std::string& entry);
// The expression of an entry that is one bare expression (no statement keyword, no assignment
// or increment); empty otherwise.
std::string BareExpression(Runtime& rt, const std::string& entry);

}  // namespace zoq
