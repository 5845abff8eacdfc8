// The entry point of the module of the language server and the debug adapter (Qt's JSON): its
// table, under a C name the loader finds.
#include "debugger/qt/DebugAdapter.h"
#include "lsp/qt/LanguageServer.h"
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/Entries.h"

namespace zoq {

namespace {

constexpr LanguageServerParts kLanguageServerParts{RunLanguageServer, RunDebugAdapter};

}  // namespace

}  // namespace zoq

extern "C" const zoq::LanguageServerParts* zoq_language_server_parts() {
    return &zoq::kLanguageServerParts;
}
