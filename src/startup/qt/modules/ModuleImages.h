// The bytes of the window, the network and the sound module as the build put them into the
// executable (a source generated from cmake/ModuleImages.cpp.in).
#pragma once

#include "startup/qt/modules/EmbeddedModule.h"

namespace zoq {

ModuleImage windowModuleImage();
ModuleImage networkModuleImage();
ModuleImage soundModuleImage();

}  // namespace zoq
