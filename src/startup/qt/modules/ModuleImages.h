// The bytes of the window and the network module as the build put them into the executable
// (a source generated from cmake/ModuleImages.cpp.in).
#pragma once

#include "startup/qt/modules/EmbeddedModule.h"

namespace zoq {

ModuleImage windowModuleImage();
ModuleImage networkModuleImage();

}  // namespace zoq
