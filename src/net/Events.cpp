#include "net/Events.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/EventGuard.h"
#include "diagnostics/Reporter.h"
#include "functions/Calls.h"
#include "net/SocketTable.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

namespace {

struct Argument {
    const char* parameter;  // the name the handler must declare, in lower case
    std::string value;
};

class EventDispatch : public SocketEvents {
  public:
    explicit EventDispatch(Runtime& rt) : rt_(rt) {}

    void connected(int16_t index) override { deliver(index, "_connect", {}); }
    void closed(int16_t index) override { deliver(index, "_close", {}); }
    void connectionRequest(int16_t index, int32_t requestId) override {
        deliver(index, "_request", {{"requestid", IntText(requestId)}});
    }
    void dataArrival(int16_t index, int32_t bytesTotal) override {
        // Checked here as well as in deliver(), because the data is taken from the transport
        // before deliver() is reached.
        if (rt_.sockets.isShutDown()) return;
        // The data leaves the instance whether or not a handler takes it.
        std::vector<Argument> arguments(2);
        arguments[0] = {"data", rt_.sockets.transport(index).takeData()};
        arguments[1] = {"bytestotal", IntText(bytesTotal)};
        deliver(index, "_incoming", std::move(arguments));
    }
    void error(int16_t index, int16_t number, const std::string& description) override {
        deliver(index, "_error", {{"number", IntText(number)}, {"description", description}});
    }

  private:
    void deliver(int16_t index, const char* suffix, std::vector<Argument> arguments) {
        if (rt_.sockets.isShutDown()) return;
        guardEvent(rt_,
                   [&] { callHandler(rt_.sockets.name(index), suffix, std::move(arguments)); });
        // After `main` no body is waiting: a stop request left by this event's report must not
        // swallow the next event's handler.
        if (rt_.mainEnded && rt_.CallDepth == 0) rt_.resetI = false;
    }

    // The instance's own handler, or else the generic one of the event, which takes the
    // instance's name first. A `sock_...` function whose first parameter is not `name` is no
    // generic handler: it belongs to an instance named `sock`, as it always has.
    void callHandler(const std::string& name, const char* suffix, std::vector<Argument> arguments) {
        std::string handler = name + suffix;
        std::vector<std::string> params;
        if (FunctionExists(rt_, handler)) {
            params = SplitParameterList(GetFunctionParams(rt_, handler));
        } else {
            handler = std::string(kGenericHandlerPrefix) + suffix;
            if (!FunctionExists(rt_, handler)) return;
            params = SplitParameterList(GetFunctionParams(rt_, handler));
            if (params.empty() || lowerText(trimBlanks(params[0])) != kGenericNameParameter) return;
            arguments.insert(arguments.begin(), Argument{kGenericNameParameter, name});
        }
        if (params.size() != arguments.size()) {
            ReportError(rt_, kind::Syntax, "Wrong number of arguments for " + handler + "().",
                        rt_.ScanPosition);
            return;
        }
        std::vector<VariableRecord> list(arguments.size());
        for (size_t k = 0; k < arguments.size(); ++k) {
            const std::string declared = trimBlanks(params[k]);
            if (lowerText(declared) != arguments[k].parameter) {
                ReportError(rt_, kind::Syntax,
                            "Function declaration for '" + handler +
                                "' does not match description of function having same name.",
                            rt_.ScanPosition);
                return;
            }
            list[k].Name = declared;
            list[k].Value = std::move(arguments[k].value);
        }
        CallFunction(rt_, handler, list);
    }

    Runtime& rt_;
};

}  // namespace

const std::vector<SocketEvent>& SocketEventTable() {
    static const std::vector<SocketEvent> events = {
        {"_connect", {}, "the connection is made"},
        {"_close", {}, "the peer closed the connection"},
        {"_request", {"requestid"}, "a connection request reached a listener"},
        {"_incoming", {"data", "bytestotal"}, "data arrived"},
        {"_error", {"number", "description"}, "an error"},
    };
    return events;
}

std::unique_ptr<SocketEvents> makeEventDispatch(Runtime& rt) {
    return std::make_unique<EventDispatch>(rt);
}

}  // namespace zoq
