/*
 * Keeps one process-wide record of the values Qt starts with: PrepareQt fills it, and
 * CaptureQtMessages and StartQt use it once the Qt part is loaded. PrepareQt has to come first,
 * otherwise the defaults apply.
 */
#include "startup/qt/QtOnDemand.h"

#include "startup/qt/ModuleParts.h"

namespace zoq {

namespace {

struct QtStart {
    std::string programName = "zoq";
    std::string argument0 = "zoq";
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    bool devMode = false;
    bool capturing = false;
};

QtStart& qtStart() {
    static QtStart start;
    return start;
}

}  // namespace

void PrepareQt(const char* programName, bool devMode) {
    QtStart& start = qtStart();
    start.argument0 = programName ? programName : "zoq";
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole word. The
    // next cut is at the first dot, so "/opt/my.app.x" gives "my".
    std::string name = start.argument0.substr(start.argument0.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    start.programName = name.empty() ? std::string("zoq") : name;
    start.devMode = devMode;
}

bool CaptureQtMessages(std::string& error) {
    QtStart& start = qtStart();
    const QtParts* parts = qtParts(error);
    if (!parts) return false;
    if (!start.capturing) parts->captureMessages(start.devMode);
    start.capturing = true;
    return true;
}

bool StartQt(Runtime& rt, std::string& error) {
    if (!CaptureQtMessages(error)) return false;
    qtParts(error)->start(rt, QtArgumentCount(), QtArguments());
    return true;
}

const std::string& ProgramName() {
    return qtStart().programName;
}

// Qt may keep the vector for the life of the application: it lives as long as the process.
int& QtArgumentCount() {
    QtStart& start = qtStart();
    start.argc = 1;
    return start.argc;
}

char** QtArguments() {
    QtStart& start = qtStart();
    // The pointer goes into argument0's own buffer, so PrepareQt must not assign it again once Qt
    // holds the vector.
    start.argv[0] = start.argument0.data();
    start.argv[1] = nullptr;
    return start.argv;
}

}  // namespace zoq
