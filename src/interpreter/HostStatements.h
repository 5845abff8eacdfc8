// The statements that act on files and on the system: delete, web, open and wav with their
// argument, and the four host statements open_cd;, close_cd;, disable_cad; and enable_cad;.
#pragma once

#include "interpreter/Statement.h"

namespace zoq {

Ending DeleteStatement(Runtime& rt, BodyRun& run);
Ending WebStatement(Runtime& rt, BodyRun& run);
Ending OpenStatement(Runtime& rt, BodyRun& run);
Ending WavStatement(Runtime& rt, BodyRun& run);
Ending OpenCdStatement(Runtime& rt, BodyRun& run);
Ending CloseCdStatement(Runtime& rt, BodyRun& run);
Ending DisableCadStatement(Runtime& rt, BodyRun& run);
Ending EnableCadStatement(Runtime& rt, BodyRun& run);

}  // namespace zoq
