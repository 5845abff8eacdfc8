// `zoq dap`: the debug adapter on stdin and stdout. The program runs in the adapter's own
// process, on the process's main thread and its large stack as `zoq run` runs it, with the
// debugger's engine attached; the protocol's requests come in on a thread of their own and the
// program's thread answers them between statements, in the event pump where the program waits,
// and while it is stopped.
#pragma once

namespace zoq {

// Serves the protocol until the client disconnects or its input ends; the program it started
// ends with it. Returns the adapter's exit status.
int RunDebugAdapter(char* programName);

}  // namespace zoq
