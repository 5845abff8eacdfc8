#include "interpreter/HostStatements.h"

#include <string>
#include <vector>

#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "files/Paths.h"
#include "host/HostServices.h"
#include "interpreter/Scanning.h"
#include "terminal/Frontend.h"

namespace zoq {

namespace {

// web and open are the same statement: what the script wrote may be what it opens.
Ending openDocument(Runtime& rt, BodyRun& run, int32_t keywordLength) {
    const std::string target = StatementArgument(rt, run.Position, keywordLength);
    rt.files.flushAll();
    if (rt.hostServices) rt.hostServices->OpenDocument(HostPath(target));
    return Ending::Advance;
}

// Pending events run before and after the service; Position ends on the keyword's ";".
Ending hostStatement(Runtime& rt, BodyRun& run, int32_t keywordLength,
                     void (HostServices::*service)()) {
    rt.frontend->processEvents();
    if (rt.hostServices) (rt.hostServices->*service)();
    rt.frontend->processEvents();
    run.Position += keywordLength - 1;
    return Ending::Advance;
}

}  // namespace

// Every matching file is checked before the first is deleted: a file the run holds open stops
// the whole deletion.
Ending DeleteStatement(Runtime& rt, BodyRun& run) {
    const std::string name = StatementArgument(rt, run.Position, 7);
    const std::vector<std::string> files = MatchingFiles(HostPath(name));
    if (files.empty()) {
        ReportError(rt, kind::Runtime, " File not found.\r\nFile: " + name, run.Position);
        return Ending::Stop;
    }
    for (const std::string& file : files) {
        if (rt.files.holdsPath(file)) raiseFileAlreadyOpen();
    }
    for (const std::string& file : files)
        DeleteFile(file);
    return Ending::Advance;
}

Ending WebStatement(Runtime& rt, BodyRun& run) {
    return openDocument(rt, run, 4);
}

Ending OpenStatement(Runtime& rt, BodyRun& run) {
    return openDocument(rt, run, 5);
}

Ending WavStatement(Runtime& rt, BodyRun& run) {
    const std::string file = StatementArgument(rt, run.Position, 4);
    if (rt.hostServices) rt.hostServices->PlayWave(HostPath(file));
    return Ending::Advance;
}

Ending OpenCdStatement(Runtime& rt, BodyRun& run) {
    return hostStatement(rt, run, 8, &HostServices::OpenCdDoor);
}

Ending CloseCdStatement(Runtime& rt, BodyRun& run) {
    return hostStatement(rt, run, 9, &HostServices::CloseCdDoor);
}

Ending DisableCadStatement(Runtime& rt, BodyRun& run) {
    return hostStatement(rt, run, 12, &HostServices::DisableCtrlAltDel);
}

Ending EnableCadStatement(Runtime& rt, BodyRun& run) {
    return hostStatement(rt, run, 11, &HostServices::EnableCtrlAltDel);
}

}  // namespace zoq
