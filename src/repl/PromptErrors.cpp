#include "repl/PromptErrors.h"

#include <string>

#include "variables/Value.h"

namespace zoq {

void PromptErrors::collect(const std::string& kind, const std::string& message, int32_t position) {
    std::string label = rt_.CurrentFunction.empty() ? "(Main)" : rt_.CurrentFunction;
    label += " (PID: " + IntText(rt_.CurrentPid) + ")";
    // The place counts from the entry's first character as 1; inside a function the dialog
    // counts one further.
    const int64_t shown = rt_.CurrentFunction.empty() ? position : int64_t{position} + 1;
    std::string block = "Zoq Error\n" + kind + "\n" + message + "\n";
    block += "Function: " + label + "\n";
    block += "Character: " + (position == -1 ? std::string("Unknown") : IntText(shown)) + "\n";
    std::fflush(stdout);
    std::fwrite(block.data(), 1, block.size(), out_);
    std::fflush(out_);
    failed_ = true;
    rt_.FinishRequested = true;
}

bool PromptErrors::takeFailed() {
    const bool failed = failed_;
    failed_ = false;
    return failed;
}

}  // namespace zoq
