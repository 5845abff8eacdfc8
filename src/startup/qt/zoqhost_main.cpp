// The run-time host: a Zoq application is this program with an image appended.
#include <string>

#include "startup/qt/Launch.h"

int main(int argc, char** argv) {
    zoq::LaunchRequest request;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) request.options.commandLine += ' ';
        request.options.commandLine += argv[i];
        request.options.commandWords.emplace_back(argv[i]);
    }
    return zoq::launch(argv[0], request);
}
