// The run-time host: a Zoq application is this program with an image appended.
#include <string>
#include <vector>

#include "startup/CommandLine.h"
#include "startup/qt/Launch.h"

int main(int argc, char** argv) {
    zoq::LaunchRequest request;
    const std::vector<std::string> words(argv + 1, argv + argc);
    request.options.commandLine = zoq::JoinCommandLine(words);
    request.options.commandWords = words;
    return zoq::launch(argv[0], request);
}
