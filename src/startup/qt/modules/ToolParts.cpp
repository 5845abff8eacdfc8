// The part only the tool carries: the language server, loaded from its module when `zoq lsp`
// starts.
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/EmbeddedModule.h"
#include "startup/qt/modules/ModuleImages.h"

namespace zoq {

const LanguageServerParts* languageServerParts(std::string& error) {
    static std::string why;
    static const LanguageServerParts* parts = loadModuleParts<LanguageServerParts>(
        "zoq-lsp", languageServerModuleImage(), "zoq_language_server_parts", why);
    error = why;
    return parts;
}

}  // namespace zoq
