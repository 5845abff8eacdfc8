// The program image: the host's executable with a header and the script appended.
#pragma once

#include <string>
#include <string_view>

#include "Runtime.h"

namespace zoq {

// The two tags, built at run time. The loader looks for them only after the host's own
// executable image, and the host keeps no copy of them either.
std::string HeaderTag();  // the 7-character header tag
std::string ScriptTag();  // the 4-character script tag
inline constexpr const char* kBeginMarker = "beginzoq>";
inline constexpr size_t kHeaderLength = 35;

// Reads the image and returns the script; sets ConsoleMode. May end the program (`reg`, an
// invalid type or flag). A file that cannot be read is a Fault for the caller to report.
std::string LoadProgramImage(Runtime& rt, const std::string& path);
// The same for the running program's own image: the file it was started from.
std::string LoadOwnImage(Runtime& rt);
// The same for the bytes of an image already read.
std::string ScriptFromImage(Runtime& rt, std::string_view image);
std::string Unscramble(const std::string& text);
// The inverse of Unscramble, applied when an application is built with its script scrambled.
std::string Scramble(const std::string& text);
// The folder of the running executable, ending in one "/".
std::string GetAppFolder(const Runtime& rt);
// The header an application carries: tag, type (zoq|dos|reg) and the scrambled flag (T|F).
std::string BuildHeader(const std::string& type, bool scrambled);

}  // namespace zoq
