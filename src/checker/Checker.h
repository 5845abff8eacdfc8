// The static checker behind `zoq check`: links a script as the host does and walks every body
// with the interpreter's own scanner, argument readers and block finders, without running any of
// it. It reports what will certainly fail (errors) and what depends on the run (warnings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zoq {

struct Finding {
    int32_t position = -1;  // 1-based place in the script; -1 when there is none
    bool error = true;      // false: a warning
    std::string message;    // one line
};

// Every finding for the script (as the interpreter sees it, line ends converted), in the order of
// their places. The initial values of top-level `newvar` statements are evaluated, as linking
// does, with only the built-ins that compute a value; no function body runs.
std::vector<Finding> CheckScript(std::string script);
// Where the scan loop may start a statement in the script (the same text), comments left out:
// each body walked as the check walks it, ascending and without repeats.
std::vector<int32_t> StatementPlaces(std::string script);
bool HasErrors(const std::vector<Finding>& findings);
// "FILE:LINE:COL: error: message" (or "warning:").
std::string FormatFinding(const std::string& file, const std::string& script,
                          const Finding& finding);

}  // namespace zoq
