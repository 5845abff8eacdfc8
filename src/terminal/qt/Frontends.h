// Factories of the Qt front ends. The application object (QCoreApplication or QApplication) must
// exist before one is made.
#pragma once

#include <memory>

#include "Runtime.h"
#include "terminal/Frontend.h"

namespace zoq {

// The terminal window frmRun; needs a QApplication.
std::unique_ptr<Frontend> makeWindowFrontend(Runtime& rt);

}  // namespace zoq
