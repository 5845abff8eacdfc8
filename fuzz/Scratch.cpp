#include "Scratch.h"

#include <ftw.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/Confinement.h"

namespace zoq::fuzz {

namespace {

std::string made;  // the folder this process made, removed at its end
std::vector<std::string> arguments;
// Kept here, not on the stack the run leaves, so that the leak checks still see them.
std::vector<char*> pointers;

[[noreturn]] void fail(const char* what, const std::string& folder) {
    std::fprintf(stderr, "fuzz: %s: %s\n", what, folder.c_str());
    std::exit(1);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    return 0;
}

// Links are removed, never followed.
void removeMade() {
    if (!made.empty()) nftw(made.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string newFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zoq-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("cannot make a scratch folder", pattern);
    made = pattern;
    std::atexit(removeMade);
    return pattern;
}

// libFuzzer's flags whose value is a path.
const char* const kPathFlags[] = {"-artifact_prefix=",    "-exact_artifact_path=", "-dict=",
                                  "-merge_control_file=", "-features_dir=",        "-stop_file="};

// An input, or the value of a path flag, that is not absolute becomes absolute.
std::string absolute(const std::string& argument, const std::string& cwd) {
    size_t valueAt = 0;
    if (argument.compare(0, 1, "-") == 0) {
        for (const char* flag : kPathFlags) {
            if (argument.compare(0, std::strlen(flag), flag) == 0) valueAt = std::strlen(flag);
        }
        if (valueAt == 0) return argument;
    }
    const std::string value = argument.substr(valueAt);
    if (value.empty() || value[0] == '/') return argument;
    return argument.substr(0, valueAt) + cwd + "/" + value;
}

std::string currentFolder() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) fail("cannot read the current folder", "");
    return buffer;
}

}  // namespace

char** EnterScratchFolder(int argc, char** argv) {
    const char* given = std::getenv("ZOQ_FUZZ_SCRATCH");
    const std::string folder = given && *given ? std::string(given) : newFolder();
    if (!ConfineFilesTo(folder)) fail("cannot hold the file layer inside", folder);
    const std::string cwd = currentFolder();
    arguments.assign(argv, argv + argc);
    for (size_t i = 1; i < arguments.size(); ++i)
        arguments[i] = absolute(arguments[i], cwd);
    // libFuzzer starts its jobs and workers through argv[0].
    if (!arguments.empty() && arguments[0].find('/') != std::string::npos)
        arguments[0] = absolute(arguments[0], cwd);
    if (chdir(ConfinementFolder().c_str()) != 0) fail("cannot enter", folder);
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers.data();
}

const std::string& ScratchFolder() {
    return ConfinementFolder();
}

}  // namespace zoq::fuzz
