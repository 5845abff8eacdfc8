// Reading a script file for `zoq run`, `zoq build` and `zoq check`.
#pragma once

#include <optional>
#include <string>

namespace zoq {

// The file's bytes, or nothing when it cannot be read (error tells why).
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error);
// Bare LF line ends become CR LF (comments end only at CR LF), and a first line starting with
// "#!" is blanked with spaces so that positions stay the same.
std::string NormalizeScript(const std::string& script);

}  // namespace zoq
