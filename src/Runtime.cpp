#include "Runtime.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "terminal/Frontend.h"

namespace zoq {

Runtime::Runtime() : CallStack(1), FunctionTable(1), VariableTable(1) {
    variableIndex.setRemembering(caches.enabled);
}

void endProgram(Runtime& runtime, int status) {
    if (status == 0) status = runtime.exitStatus;  // a normal end, with the script's status
    runtime.files.closeAll();
    auto actions = std::move(runtime.atProgramEnd);
    runtime.atProgramEnd.clear();
    for (auto& action : actions)
        action();
    if (!runtime.textDumpPath.empty() && runtime.frontend) {
        std::ofstream dump(runtime.textDumpPath, std::ios::binary | std::ios::trunc);
        dump << runtime.frontend->text();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    if (runtime.exitHook) runtime.exitHook(status);
    _exit(status);
}

}  // namespace zoq
