// How the prompt shows an error: the block the error dialog would show, on stderr, and then the
// entry stops (every body leaves at its next statement) while the session and its variables stay.
#pragma once

#include <cstdio>

#include "Runtime.h"
#include "diagnostics/Reporter.h"

namespace zoq {

class PromptErrors : public ErrorCollector {
  public:
    PromptErrors(Runtime& rt, FILE* out) : rt_(rt), out_(out) {}
    void collect(const std::string& kind, const std::string& message, int32_t position) override;
    // Whether an error was shown since the last call; clears the note.
    bool takeFailed();

  private:
    Runtime& rt_;
    FILE* out_;
    bool failed_ = false;
};

}  // namespace zoq
