// Qt's own diagnostics (such as its warning that XDG_RUNTIME_DIR is not set) are for the
// developer, never for the script's user: no terminal, window, stdout or stderr shows them. In
// developer mode each one becomes a line of the developer log; otherwise it is dropped. Only a
// fatal message, after which Qt ends the process, is written to stderr as well.
#pragma once

#include <QString>

#include "Runtime.h"

namespace zoq {

// Installs the handler before the Qt application exists. Messages that arrive before the run is
// attached are held (in developer mode) and written to its log when it is.
void captureQtMessages(bool devMode);
// From now on messages go to the developer log of `rt`; held ones are written first.
void attachQtMessages(Runtime& rt);
// The developer-log line for one Qt message.
std::string qtMessageLine(QtMsgType type, const QString& message);

}  // namespace zoq
