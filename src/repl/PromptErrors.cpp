#include "repl/PromptErrors.h"

#include <string>

#include "Fault.h"
#include "variables/Value.h"

namespace zoq {

void PromptErrors::collect(const std::string& kind, const std::string& message, int32_t position) {
    // The handler that takes the unwinding report passes it on as its own error: already shown.
    if (failed_) return;
    std::string label = rt_.CurrentFunction.empty() ? "(Main)" : rt_.CurrentFunction.str();
    label += " (PID: " + IntText(rt_.CurrentPid) + ")";
    // The place in the entry, its first character counting as 1 (also inside a function, where
    // the dialog's count would be one further).
    std::string block = "Zoq Error\n" + kind + "\n" + message + "\n";
    block += "Function: " + label + "\n";
    block += "Character: " + (position == -1 ? std::string("Unknown") : IntText(position)) + "\n";
    std::fflush(stdout);
    std::fwrite(block.data(), 1, block.size(), out_);
    std::fflush(out_);
    failed_ = true;
    anyFailed_ = true;
    rt_.FinishRequested = true;
    throw Fault(message);
}

}  // namespace zoq
