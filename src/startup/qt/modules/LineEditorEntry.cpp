// The entry point of the line editor's module (libedit): its table, under a C name the loader
// finds.
#include "repl/qt/EditLineSource.h"
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/Entries.h"

namespace zoq {

namespace {

std::unique_ptr<LineSource> makeEditor(const std::string& historyFile) {
    return std::make_unique<EditLineSource>(historyFile);
}

constexpr LineEditorParts kLineEditorParts{makeEditor};

}  // namespace

}  // namespace zoq

extern "C" const zoq::LineEditorParts* zoq_line_editor_parts() {
    return &zoq::kLineEditorParts;
}
