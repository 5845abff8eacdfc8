// The file system as the file built-ins and the delete statement see it: existence tests with
// wildcards, lengths by name, folders, copies, renames and deletions. Paths are host paths
// (see Paths.h). What the system refuses is a file fault (FileFaults.h); a path that holds a NUL
// character is "Bad file name" (and matches nothing); one outside the folder the file layer is
// held inside (Confinement.h) is "Permission denied" (and matches nothing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zoq {

// Whether at least one file (hidden ones too, folders not) matches the path or pattern. A
// listing that fails (a missing folder, an invalid path) counts as false.
bool FileExists(const std::string& pattern);
// The same, with folders counting as well as files.
bool DirExists(const std::string& pattern);
// Every file (no folder) the path or pattern names, sorted by name.
std::vector<std::string> MatchingFiles(const std::string& pattern);

// The length in bytes of the file at `path`; a missing file or a folder is a fault.
int64_t FileLength(const std::string& path);
// Creates the folder; its parent must exist.
void MakeFolder(const std::string& path);
// Copies the file `from` to `to`, replacing `to`. The copy is written beside `to` and takes its
// name only when it is complete: a failed copy leaves `to` as it was.
void CopyFileReplacing(const std::string& from, const std::string& to);
// Renames or moves a file or folder; `to` must not exist, and an existing one is never replaced.
void RenameNoReplace(const std::string& from, const std::string& to);
// Deletes one file.
void DeleteFile(const std::string& path);

}  // namespace zoq
