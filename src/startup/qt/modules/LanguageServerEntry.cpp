// The entry point of the language server's module (Qt's JSON): its table, under a C name the
// loader finds.
#include "lsp/qt/LanguageServer.h"
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/Entries.h"

namespace zoq {

namespace {

constexpr LanguageServerParts kLanguageServerParts{RunLanguageServer};

}  // namespace

}  // namespace zoq

extern "C" const zoq::LanguageServerParts* zoq_language_server_parts() {
    return &zoq::kLanguageServerParts;
}
