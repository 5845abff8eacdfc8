// The folder the fuzz targets' scripts may touch. Their mutated text renames, deletes and writes
// whatever it names, so each process works in a scratch folder of its own and holds the file layer
// inside it (files/Confinement.h): a path that resolves anywhere else is refused.
#pragma once

#include <string>

namespace zoq::fuzz {

// Makes the scratch folder (ZOQ_FUZZ_SCRATCH when set, which must exist; else a new folder under
// TMPDIR or /tmp, removed when the process ends), holds the file layer inside it and moves the
// process there. The relative paths among the arguments are made absolute first, so that inputs
// and flags still name what they named; the result is the new argument vector (argc entries and
// a null). Ends the process
// when the folder cannot be had or held.
char** EnterScratchFolder(int argc, char** argv);
// The resolved scratch folder; empty before EnterScratchFolder.
const std::string& ScratchFolder();

}  // namespace zoq::fuzz
