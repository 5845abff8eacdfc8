// The statements that talk to the user and control the program as a whole: output, input, the
// window, message boxes, waiting and ending; and the two primitives under them.
#pragma once

#include <string>

#include "interpreter/Statement.h"

namespace zoq {

Ending ScreenoutStatement(Runtime& rt, BodyRun& run);
Ending ScreenputStatement(Runtime& rt, BodyRun& run);
Ending ScreeninStatement(Runtime& rt, BodyRun& run);
Ending GetchStatement(Runtime& rt, BodyRun& run);
Ending ScreenpassStatement(Runtime& rt, BodyRun& run);
Ending TitleStatement(Runtime& rt, BodyRun& run);
Ending BoxStatement(Runtime& rt, BodyRun& run);
Ending PauseStatement(Runtime& rt, BodyRun& run);
Ending ClearStatement(Runtime& rt, BodyRun& run);
Ending HideStatement(Runtime& rt, BodyRun& run);
Ending ShowStatement(Runtime& rt, BodyRun& run);
Ending CancelInputStatement(Runtime& rt, BodyRun& run);
Ending ShowControlsStatement(Runtime& rt, BodyRun& run);
Ending HideControlsStatement(Runtime& rt, BodyRun& run);
Ending DoeventsStatement(Runtime& rt, BodyRun& run);
Ending FinishStatement(Runtime& rt, BodyRun& run);
Ending EndStatement(Runtime& rt, BodyRun& run);
Ending PakStatement(Runtime& rt, BodyRun& run);
Ending PakEndStatement(Runtime& rt, BodyRun& run);
Ending ClearlastStatement(Runtime& rt, BodyRun& run);
Ending ScreenStatement(Runtime& rt, BodyRun& run);

// Waits while processing events; the one waiting primitive. Non-numbers and values <= 0 return.
void Pause(Runtime& rt, const std::string& seconds);
// Types text out one character at a time (console or window), events and the pause after each.
void WriteText(Runtime& rt, const std::string& textToPut);
// The close button's path: `~main`, then the program ends with the status.
[[noreturn]] void CloseProgram(Runtime& rt, int status = 0);

}  // namespace zoq
