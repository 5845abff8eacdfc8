// Whether windows can be made, asked before the application object exists, because Qt cannot
// start on a display that is not there. A display is one a user can see: the X display that
// accepts a connection, or the Qt platform named in QT_QPA_PLATFORM; the platforms that draw only
// into memory (offscreen, minimal) are no display, but they can still make windows.
#pragma once

#include <string>

namespace zoq {

bool displayAvailable();
bool windowsPossible();
// The X display named by a DISPLAY value ("host:number.screen") accepts a connection.
bool xDisplayReachable(const std::string& display);

}  // namespace zoq
