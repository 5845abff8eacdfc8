#include "net/Commands.h"

#include <optional>
#include <vector>

#include "Fault.h"
#include "Runtime.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Evaluator.h"
#include "interpreter/Scanning.h"
#include "net/SocketCodes.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

// One command as read from its text. `arguments` is absent for empty parentheses: its count
// cannot be taken then, and only close does without it.
struct Command {
    std::string written;  // the command as written, for the wrong-number message
    std::string key;      // trimmed, lower case
    std::optional<std::vector<std::string>> arguments;
    bool emptyText = true;  // nothing but blanks between the parentheses
};

// Splits "name(arguments)" and evaluates the arguments. This happens before the name or the
// instance is checked, so side effects of the argument expressions occur even when the command is
// then rejected.
Command readCommand(Runtime& rt, const std::string& sFunction) {
    const std::string text = trimBlanks(sFunction);
    const size_t open = text.find('(');
    if (open == std::string::npos) raiseInvalidArgument();
    Command command;
    // Kept untrimmed for the messages: "Send (x)" gives written "Send " and key "send".
    command.written = text.substr(0, open);
    command.key = lowerText(trimBlanks(command.written));
    // Counted from one, this is the first character after the parenthesis: in "send(x)" `open` is
    // 4 and the position 6, the x.
    int32_t position = static_cast<int32_t>(open) + 2;
    const std::string argumentText = ReadParenthesised(rt, position, text);
    command.emptyText = trimBlanks(argumentText).empty();
    if (command.emptyText) return command;
    std::vector<std::string> pieces = SplitArguments(rt, argumentText, ",");
    // The second argument of getinfo names the variable to be set, so evaluating it here would
    // lose the name. getinfo() evaluates the first argument itself.
    if (command.key != "getinfo") {
        for (std::string& piece : pieces)
            piece = EvaluateText(rt, piece);
    }
    if (!pieces.empty()) command.arguments = std::move(pieces);
    return command;
}

// Whether the command has exactly `count` arguments; reports the wrong-number error otherwise.
bool hasArguments(Runtime& rt, const Command& command, size_t count) {
    // Empty parentheses raise a subscript error here instead of the wrong-number message, which
    // needs a count to compare.
    if (!command.arguments) raiseSubscriptOutOfRange();
    if (command.arguments->size() == count) return true;
    ReportError(rt, kind::Syntax, "Wrong number of arguments for " + command.written + "().",
                rt.ScanPosition);
    return false;
}

// Reads a port and throws a Fault when it lies outside `lowest` to 65535. connect passes 1, so "0"
// fails there with "Invalid port number 0 (1 to 65535)"; listen passes 0, which for a TCP server
// means a free port chosen by the system.
int32_t portNumber(const std::string& text, int32_t lowest) {
    const int32_t port = StrictInteger32(text);
    if (port < lowest || port > 65535) {
        throw Fault("Invalid port number " + IntText(port) + " (" + IntText(lowest) + " to 65535)");
    }
    return port;
}

void reportState(Runtime& rt, const char* what, const std::string& sockName) {
    ReportError(
        rt, kind::Winsock,
        std::string("Invalid connection state to ") + what + " on socket '" + sockName + "'.",
        rt.ScanPosition);
}

// Writes the requested property into the script variable named by the second argument. The
// property name is compared without case, while the error message shows it as evaluated.
void getinfo(Runtime& rt, const std::string& sockName, int16_t index,
             const std::vector<std::string>& arguments) {
    const std::string property = EvaluateText(rt, arguments[0]);
    const std::string variable = trimBlanks(arguments[1]);
    const std::string key = lowerText(property);
    if (key == "remoteip") {
        SetVariable(rt, variable, rt.sockets.transport(index).remoteHostIp());
    } else if (key == "state") {
        SetVariable(rt, variable, IntText(rt.sockets.state(index)));
    } else {
        ReportError(rt, kind::Syntax,
                    "Invalid winsock property '" + property + "' for socket '" + sockName + "'.",
                    rt.ScanPosition);
    }
}

void run(Runtime& rt, const std::string& sockName, const std::string& sFunction) {
    const Command command = readCommand(rt, sFunction);
    const int16_t i = rt.sockets.GetSockIndex(sockName);
    if (rt.sockets.highestIndex() < 0) return;
    const std::string& key = command.key;
    if (key == "connect") {
        if (!hasArguments(rt, command, 2)) return;
        const auto& a = *command.arguments;
        rt.sockets.transport(i).connectTo(a[0], portNumber(a[1], 1));
    } else if (key == "send") {
        if (!hasArguments(rt, command, 1)) return;
        if (!rt.sockets.canSend(i)) return reportState(rt, "send data", sockName);
        rt.sockets.transport(i).send((*command.arguments)[0]);
    } else if (key == "listen") {
        if (!hasArguments(rt, command, 1)) return;
        if (rt.sockets.state(i) != sockstate::Closed) return reportState(rt, "listen", sockName);
        rt.sockets.transport(i).listen(portNumber((*command.arguments)[0], 0));
    } else if (key == "close") {
        if (!command.emptyText) {
            ReportError(rt, kind::Syntax,
                        "Wrong number of arguments for " + command.written + "().",
                        rt.ScanPosition);
            return;
        }
        rt.sockets.transport(i).close();
    } else if (key == "accept") {
        if (!hasArguments(rt, command, 1)) return;
        rt.sockets.transport(i).accept(StrictInteger32((*command.arguments)[0]));
    } else if (key == "getinfo") {
        if (!hasArguments(rt, command, 2)) return;
        getinfo(rt, sockName, i, *command.arguments);
    } else {
        ReportError(
            rt, kind::Syntax,
            "Invalid winsock command '" + command.written + "' for socket '" + sockName + "'.",
            rt.ScanPosition);
    }
}

}  // namespace

// A Fault ends here and does not reach the interpreter as an exception; other exception types pass
// through.
void DoSockFunction(Runtime& rt, const std::string& sockName, const std::string& sFunction) {
    try {
        run(rt, sockName, sFunction);
    } catch (const Fault& fault) {
        ReportError(rt, kind::Runtime, fault.what(), rt.ScanPosition);
    }
}

}  // namespace zoq
