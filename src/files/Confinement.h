// A file layer that can be held inside one folder. The fuzz targets run scripts whose mutated text
// renames, deletes and writes whatever it names; held, every path a script hands to the file
// built-ins and statements must resolve, symbolic links followed, inside the folder, and any other
// is refused as the system refuses a path it may not touch ("Permission denied"). The programs
// never hold it. A fuzz build (ZOQ_FUZZ) starts held inside no folder at all, so that a target
// that forgot to name its folder touches nothing.
#pragma once

#include <string>

namespace zoq {

// From now on only paths inside `folder` are taken; false (and nothing is taken any more) when
// the folder cannot be resolved.
bool ConfineFilesTo(const std::string& folder);
// The resolved folder the file layer is held inside; empty when it is not held, or held inside
// none.
const std::string& ConfinementFolder();
// Whether the file layer may touch `path`: always when it is not held.
bool PathAllowed(const std::string& path);

}  // namespace zoq
