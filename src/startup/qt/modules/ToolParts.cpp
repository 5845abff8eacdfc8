// The parts only the tool carries: the prompt's line editor, loaded when the prompt starts on a
// terminal, and the language server, loaded when `zoq lsp` starts.
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/EmbeddedModule.h"
#include "startup/qt/modules/ModuleImages.h"

namespace zoq {

const LineEditorParts* lineEditorParts(std::string& error) {
    return loadModuleParts<LineEditorParts>("zoq-line-editor", lineEditorModuleImage,
                                            "zoq_line_editor_parts", error);
}

const LanguageServerParts* languageServerParts(std::string& error) {
    return loadModuleParts<LanguageServerParts>("zoq-lsp", languageServerModuleImage,
                                                "zoq_language_server_parts", error);
}

}  // namespace zoq
