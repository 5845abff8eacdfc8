// How the prompt shows an error: the block the error dialog would show, on stderr, and then the
// entry stops while the session and its variables stay. The report unwinds the statement as a
// platform fault does (its handlers take it; what they report after it is not shown again), so
// nothing of the failed statement goes on, and every body leaves at its next statement.
#pragma once

#include <cstdio>

#include "Runtime.h"
#include "diagnostics/Reporter.h"

namespace zoq {

class PromptErrors : public ErrorCollector {
  public:
    PromptErrors(Runtime& rt, FILE* out) : rt_(rt), out_(out) {}
    void collect(const std::string& kind, const std::string& message, int32_t position) override;
    // A new entry: its first error is shown again.
    void startEntry() { failed_ = false; }
    // Whether any entry of the session has met an error.
    bool anyFailed() const { return anyFailed_; }

  private:
    Runtime& rt_;
    FILE* out_;
    bool failed_ = false;
    bool anyFailed_ = false;
};

}  // namespace zoq
