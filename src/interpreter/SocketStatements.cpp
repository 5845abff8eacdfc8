/*
 * Reads the two socket statements from the running text and hands the work to rt.sockets and
 * DoSockFunction. run.Position moves only after the checks that end in Stop, and before an
 * instance is added or a command runs.
 */
#include "interpreter/SocketStatements.h"

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "interpreter/Scanning.h"
#include "net/Commands.h"
#include "variables/Text.h"

namespace zoq {

// Names are trimmed when declared, so that `winsock a, b;` declares `a` and `b`, which
// `sock[b]` and the handlers `b_connect`, ... can reach.
Ending WinsockStatement(Runtime& rt, BodyRun& run) {
    int32_t position = run.Position + 8;
    if (!rt.HasFunctions) {
        ReportError(rt, kind::Syntax,
                    "You cannot use Winsock when using normal code.  You must use functions, and "
                    "include appropriate winsock functions as needed.",
                    position);
        return Ending::Stop;
    }
    const std::string raw = ReadArgument(rt, position, ";", false);
    run.Position = position;
    const std::vector<std::string> pieces = SplitArguments(rt, raw, ",");
    // A list without a single name yields no pieces and is a fault, not a statement without
    // effect.
    if (pieces.empty()) raiseSubscriptOutOfRange();
    for (const std::string& piece : pieces)
        rt.sockets.AddSock(trimBlanks(piece));
    return Ending::Advance;
}

Ending SockStatement(Runtime& rt, BodyRun& run) {
    // For sock[a].close(); at position 1 the name is read from 6 and position ends at 8, which
    // must hold the dot; the command is then read from 9 up to the ";".
    int32_t position = run.Position + 5;
    const std::string name = ReadArgument(rt, position, "]", false);
    if (!rt.sockets.SockExist(name)) {
        ReportError(rt, kind::Syntax, "The winsock instance '" + name + "' does not exist.",
                    position - 7);
        return Ending::Stop;
    }
    if (codeAt(rt.CurrentText, position) != '.') {
        ReportError(rt, kind::Syntax, "Invalid qualifier: " + midText(rt.CurrentText, position, 1),
                    position);
        return Ending::Stop;
    }
    position += 1;
    const std::string command = ReadArgument(rt, position, ";", false);
    run.Position = position;
    DoSockFunction(rt, name, command);
    return Ending::Advance;
}

}  // namespace zoq
