// Reading a script file for `zoq run`, `zoq build` and `zoq check`, and naming a position in it
// the way editors do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zoq {

// The largest script the tool reads; a larger file is refused before anything is read.
inline constexpr int64_t kMaxScriptBytes = int64_t{256} << 20;

// The bytes of a regular file of at most maxBytes, or nothing (error tells why: missing,
// a folder, a device or FIFO, too large, unreadable). Never waits for a writer, never reads
// more than maxBytes + 1 bytes.
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error,
                                          int64_t maxBytes = kMaxScriptBytes);
// The bytes of a script handed on a descriptor (`zoq run -` reads stdin) up to its end, or
// nothing when the read fails or passes maxBytes (error tells why).
std::optional<std::string> ReadScriptStream(int fd, std::string& error,
                                            int64_t maxBytes = kMaxScriptBytes);
// Bare LF line ends become CR LF (comments end only at CR LF), and a first line starting with
// "#!" is blanked with spaces so that positions stay the same.
std::string NormalizeScript(const std::string& script);
// The path with every link and "." or ".." resolved; the path itself when it cannot be resolved.
std::string ResolvedPath(const std::string& path);

// Line and column (both from 1) of a 1-based position. Lines end at LF; the CR that
// NormalizeScript puts before an LF only ever stands at a line's end, so the numbers are the
// same in the file as written and in the converted text.
struct LineColumn {
    int32_t line = 1;
    int32_t column = 1;
};
LineColumn LineColumnAt(const std::string& script, int32_t position);
// "FILE:LINE:COL", the form editors and terminals jump to.
std::string FilePosition(const std::string& file, const std::string& script, int32_t position);

}  // namespace zoq
