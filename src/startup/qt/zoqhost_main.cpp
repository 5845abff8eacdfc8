// The run-time host: a Zoq application is this program with an image appended.
#include <string>
#include <vector>

#include "startup/CommandLine.h"
#include "startup/qt/Launch.h"

int main(int argc, char** argv) {
    zoq::LaunchRequest request;
    request.options.commandLine =
        zoq::JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    return zoq::launch(argv[0], request);
}
