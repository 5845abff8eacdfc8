#include "functions/Linker.h"

#include <vector>

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "interpreter/Scanning.h"
#include "variables/Arrays.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

const char* const kCrLf = "\r\n";

// One part of a top-level `newvar` list: the name and, after an `=`, the initial value's text.
struct GlobalPart {
    std::string name;
    std::string value;
};

// Where the linker stands; shared by the declaration reader and the error paths.
struct LinkScan {
    explicit LinkScan(const std::string& text) : script(text) {}
    const std::string& script;
    int32_t p = 1;
    bool registered = false;
    std::string lastName = "Unknown";
    std::vector<GlobalPart> globals;  // in the order they stand, created once linking is done
};

// The position of a declaration's part; a missing part makes a negative length.
int32_t partPosition(const std::string& script, const char* what, int64_t from) {
    const int32_t found = findText(script, what, from);
    if (found == 0) raiseInvalidArgument();
    return narrow32(found);
}

bool isDuplicate(const Runtime& rt, const std::string& name) {
    return rt.functionIndex.find(rt.FunctionTable, rt.FunctionCount, rt.functionTableChanges,
                                 name) > 0;
}

// Reads one declaration at scan.p; false when linking must stop.
bool readDeclaration(Runtime& rt, LinkScan& scan) {
    const std::string& script = scan.script;
    const int32_t start = scan.p;
    FunctionRecord record;
    const int32_t open = partPosition(script, "(", int64_t{scan.p} + 9);
    record.Name = trimBlanks(midText(script, scan.p + 9, open - (scan.p + 9)));
    scan.lastName = record.Name;
    if (record.Name.find('[') != std::string::npos) {
        int32_t size = -1;
        if (ParseArrayIndex(rt, record.Name, size) && size != -1) {
            ReportError(rt, kind::Syntax,
                        "Function '" + record.Name + "' cannot return a fixed-size array.", scan.p);
        }
        record.ReturnsArray = true;
    }
    if (record.Name.compare(0, 4, "zoq.") == 0) {
        ReportError(rt, kind::Syntax,
                    "Cannot declare function '" + record.Name + "': " + kCrLf +
                        "The name contains reserved keywords.",
                    scan.p);
    }
    const int32_t afterOpen = narrow32(int64_t{open} + 1);
    const int32_t close = partPosition(script, ")", afterOpen);
    record.Params = trimBlanks(midText(script, afterOpen, close - afterOpen));
    if (!record.Params.empty() && record.Name == "main") {
        ReportError(rt, kind::Syntax,
                    std::string("Function declaration error!  'Main' cannot hold parameters!") +
                        kCrLf + kCrLf + "Function Definition: main",
                    scan.p);
        return false;
    }
    const int32_t afterClose = narrow32(int64_t{close} + 1);
    const int32_t brace = findText(script, "{", afterClose);
    if (brace == 0) raiseInvalidArgument();
    record.Offset = brace + 1;
    const int32_t end = partPosition(script, "}", record.Offset);
    record.Body = midText(script, record.Offset, end - record.Offset);
    scan.p = end + 1;
    if (record.Name.empty()) return true;
    if (isDuplicate(rt, record.Name)) {
        ReportError(rt, kind::Link,
                    std::string("Function declaration error!  Ambiguous name detected.") + kCrLf +
                        kCrLf + "Function: " + record.Name,
                    start);
        return false;
    }
    rt.FunctionCount = narrow32(int64_t{rt.FunctionCount} + 1);
    rt.FunctionTable.push_back(std::move(record));
    ++rt.functionTableChanges;
    scan.registered = true;
    return true;
}

void readGlobals(Runtime& rt, LinkScan& scan) {
    scan.p += 7;
    const std::string list = ReadArgument(rt, scan.p, ";", false, scan.script);
    for (const std::string& part : SplitArguments(rt, list, ",")) {
        const size_t equals = part.find('=');
        if (equals == std::string::npos) {
            scan.globals.push_back({trimBlanks(part), ""});
        } else {
            scan.globals.push_back(
                {trimBlanks(part.substr(0, equals)), trimBlanks(part.substr(equals + 1))});
        }
    }
    scan.p += 1;
}

// A script without functions runs its `newvar` statements itself when it reaches them, so their
// initial values are evaluated only then: evaluating them here as well would do what they do
// twice (open a file twice, call a function twice).
void createGlobals(Runtime& rt, const LinkScan& scan) {
    if (rt.FunctionCount == 0) return;
    for (const GlobalPart& global : scan.globals)
        CreateVariable(rt, global.name, global.value, "zoq.global", -1, true);
}

// Skips a comment; false when it runs to the end of the script.
bool skipComment(LinkScan& scan, int32_t markLength) {
    const int32_t lineEnd = findText(scan.script, kCrLf, int64_t{scan.p} + markLength);
    if (lineEnd == 0) return false;
    scan.p = lineEnd + 2;
    return true;
}

void linkLoop(Runtime& rt, LinkScan& scan) {
    const int64_t length = static_cast<int64_t>(scan.script.size());
    while (scan.p <= length) {
        const int c = codeAt(scan.script, scan.p);
        if (c < 36 || c > 192) {
            scan.p += 1;
        } else if (matchesAt(scan.script, scan.p, "function ")) {
            if (!readDeclaration(rt, scan)) return;
        } else if (matchesAt(scan.script, scan.p, "newvar ")) {
            readGlobals(rt, scan);
        } else if (c == '\'' || matchesExactAt(scan.script, scan.p, "//")) {
            if (!skipComment(scan, c == '\'' ? 1 : 2)) return;
        } else if (scan.registered) {
            ReportError(rt, kind::Syntax,
                        "Invalid statement.  Only comments may appear between functions.", scan.p);
            return;
        } else {
            scan.p += 1;
        }
    }
}

}  // namespace

void LinkFunctions(Runtime& rt, const std::string& script) {
    LinkScan scan{script};
    try {
        linkLoop(rt, scan);
        createGlobals(rt, scan);
    } catch (const Fault& fault) {
        ReportError(rt, kind::Runtime,
                    std::string("General error during function intialization: ") + fault.what() +
                        kCrLf + kCrLf + "Function Definition: " + scan.lastName,
                    scan.p);
    }
}

}  // namespace zoq
