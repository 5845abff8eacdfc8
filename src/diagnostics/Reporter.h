// The one error path, the developer log and the debug dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime.h"

namespace zoq {

// Takes every report of a run that only looks at the script (`zoq check`): the reporting code
// then goes on with its fallback, as after a handled error. position is the place in the whole
// script (-1 unknown), not the number the dialog would show.
class ErrorCollector {
  public:
    virtual ~ErrorCollector() = default;
    virtual void collect(const std::string& kind, const std::string& message, int32_t position) = 0;
};

// What a report may take beyond the memory limit (host/MemoryLimit.h): enough for the dialog or
// a handler that shows the error, so that running out of memory is reported like any other fault.
inline constexpr size_t kReportHeadroom = size_t{4} << 20;

// Passes the error to the script's `error` function (and sets resetI), or closes the window and
// shows the error dialog, which ends the program. Position -1 is unknown.
void ReportError(Runtime& rt, const std::string& kind, const std::string& message, int32_t position,
                 bool skipHandler = false, bool absolutePosition = false);
bool CallErrorHandler(Runtime& rt, const std::string& kind, const std::string& message,
                      const std::string& label, int32_t position);
// Appends text and CR LF to the developer log.
void DebugLog(Runtime& rt, const std::string& text);
// The dump the dialog shows after "View Debug": call trace, variable stack, log heading.
std::string BuildDebugDump(const Runtime& rt);

}  // namespace zoq
