// The C names under which the modules hand out their tables: what the loader looks up in a
// loaded module, and what the window tests call when the parts are linked in.
#pragma once

#include "startup/qt/ModuleParts.h"

extern "C" {
const zoq::QtParts* zoq_qt_parts();
const zoq::WindowParts* zoq_window_parts();
const zoq::NetworkParts* zoq_network_parts();
const zoq::SoundParts* zoq_sound_parts();
const zoq::LineEditorParts* zoq_line_editor_parts();
const zoq::LanguageServerParts* zoq_language_server_parts();
}
