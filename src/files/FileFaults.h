// The faults of the file built-ins and statements: a file number that is not open, a file used in
// the wrong mode, reading past the end, and what the file system refuses. They are platform faults
// like any other, so the evaluator reports them as an "RPN Error" and the scanner as a
// "Run-Time Error", with these descriptions.
#pragma once

#include <string>

namespace zoq {

[[noreturn]] void raiseBadFileNumber();
[[noreturn]] void raiseBadFileMode();
[[noreturn]] void raiseInputPastEnd();
[[noreturn]] void raiseFileAlreadyOpen();
[[noreturn]] void raiseBadFileName();
// Raises "Bad file name" for a path that holds a NUL character, and "Permission denied" for one
// outside the folder the file layer is held inside (Confinement.h).
void checkPath(const std::string& path);
// What the file system answered with errno `error`; `missing` is the description for ENOENT
// ("File not found" or "Path not found", whichever the operation's missing part is).
[[noreturn]] void raiseFileSystemFault(int error, const char* missing);
// The description raiseFileSystemFault gives the fault, such as "Disk full".
std::string FileSystemFaultText(int error, const char* missing);

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kAccessError = "Path/File access error";

}  // namespace zoq
