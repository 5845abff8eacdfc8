// The bytes of the modules as the build put them into the executable (sources generated from
// cmake/ModuleImages.cpp.in and cmake/ToolModuleImages.cpp.in; only the tool has the line
// editor's and the language server's).
#pragma once

#include "startup/qt/modules/EmbeddedModule.h"

namespace zoq {

ModuleImage qtModuleImage();
ModuleImage windowModuleImage();
ModuleImage networkModuleImage();
ModuleImage soundModuleImage();
ModuleImage lineEditorModuleImage();
ModuleImage languageServerModuleImage();

}  // namespace zoq
