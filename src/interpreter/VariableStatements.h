// newvar and resize.
#pragma once

#include "interpreter/Statement.h"

namespace zoq {

Ending NewvarStatement(Runtime& rt, BodyRun& run);
Ending ResizeStatement(Runtime& rt, BodyRun& run);

}  // namespace zoq
