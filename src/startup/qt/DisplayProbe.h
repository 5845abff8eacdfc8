// Whether a window can be shown: a Qt platform chosen in QT_QPA_PLATFORM, or an X display that
// accepts a connection. Asked before the application object exists, because Qt cannot start on
// a display that is not there.
#pragma once

#include <string>

namespace zoq {

bool displayAvailable();
// The X display named by a DISPLAY value ("host:number.screen") accepts a connection.
bool xDisplayReachable(const std::string& display);

}  // namespace zoq
