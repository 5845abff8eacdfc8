/*
 * Runs one script under the debugger and serves a client that speaks the Debug Adapter Protocol on
 * the process's stdin and stdout. RunDebugAdapter moves those streams to other descriptors, then
 * Session::run handles requests until configurationDone and starts the program. The reader's
 * thread answers in direct what needs no program state; the rest is queued for handle, which runs
 * on the program's thread: before the start, in the loop of a stop, or from the event pump. A
 * launch must come before breakpoints and configurationDone. Frame ids and variable references
 * hold for one stop, and the program's end goes through finish, which reports it and waits for the
 * client to disconnect.
 */
#include "debugger/qt/DebugAdapter.h"

#include <fcntl.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <thread>

#include "Runtime.h"
#include "debugger/Debugger.h"
#include "debugger/qt/Channel.h"
#include "startup/CommandLine.h"
#include "startup/ScriptFile.h"
#include "startup/qt/Launch.h"

namespace zoq {

namespace dap {

namespace {

// Frame ids and variable references name the stop they belong to: one from an earlier stop names
// a frame that has gone.
constexpr qint64 kStopShift = qint64{1} << 20;
// How long the adapter waits for the client's disconnect once the program has ended, and for the
// program to end once the client has left.
constexpr int kGoodbyeMilliseconds = 5000;

// The size is passed along, so a zero byte inside the string does not end the text.
QString text(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string bytes(const QString& s) {
    return s.toStdString();
}

// A path without a slash comes back whole; "/a/b.txt" gives "b.txt".
std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What is announced here must match the code below: the filter names are the strings
// setExceptionBreakpoints compares, and delayed stack loading relies on stackTrace obeying
// startFrame and levels.
QJsonObject capabilities() {
    const QJsonArray filters{
        QJsonObject{{"filter", "error"},
                    {"label", "Every error"},
                    {"description",
                     "Stops where an error is reported, before the script's error "
                     "function or the error dialog takes it"},
                    {"default", false}},
        QJsonObject{{"filter", "unhandled"},
                    {"label", "Errors without a handler"},
                    {"description", "Stops before the error dialog ends the program"},
                    {"default", true}}};
    return QJsonObject{{"supportsConfigurationDoneRequest", true},
                       {"supportsConditionalBreakpoints", true},
                       {"supportsHitConditionalBreakpoints", true},
                       {"supportsLogPoints", true},
                       {"supportsEvaluateForHovers", true},
                       {"supportsSetVariable", true},
                       {"supportsTerminateRequest", true},
                       {"supportsExceptionInfoRequest", true},
                       {"supportsDelayedStackTraceLoading", true},
                       {"supportsFunctionBreakpoints", false},
                       {"supportsStepBack", false},
                       {"supportsRestartRequest", false},
                       {"supportTerminateDebuggee", false},
                       {"exceptionBreakpointFilters", filters}};
}

// The requests the program's thread answers; the others are answered on the reader's.
const std::set<QString>& queuedCommands() {
    // direct refuses a command that is missing here as unknown, so a new branch in handle needs
    // its name in this set too.
    static const std::set<QString> commands = {"launch",
                                               "setBreakpoints",
                                               "setExceptionBreakpoints",
                                               "configurationDone",
                                               "stackTrace",
                                               "scopes",
                                               "variables",
                                               "setVariable",
                                               "evaluate",
                                               "continue",
                                               "next",
                                               "stepIn",
                                               "stepOut",
                                               "disconnect",
                                               "terminate",
                                               "exceptionInfo"};
    return commands;
}

// Its methods run on two threads. direct, wake and leaveLater are called on the reader's thread,
// the others on the thread that runs the program. A field that changes after startReading and is
// used on both sides must therefore be atomic, as noDebug_, ended_ and leaving_ are.
class Session : public DebugClient {
  public:
    Session(char* programName, Channel& channel);
    int run();

    void stopped(const StopInfo& info) override;
    void serveRunning() override;
    void output(const std::string& words) override;

  private:
    // What a variables reference stands for: one scope of a frame, or with array set the array in
    // slot. frame is filled in both cases, as setVariable evaluates in it.
    struct Ref {
        bool array = false;
        size_t frame = 0;
        Scope scope = Scope::Locals;
        int32_t slot = 0;
        std::string name;  // the array's name, for its elements' names
    };

    bool direct(const QJsonObject& request);
    void wake();
    void leaveLater();
    void handle(const QJsonObject& request);
    void launch(const QJsonObject& request, const QJsonObject& args);
    std::string launchOptions(const QJsonObject& args);
    bool openInput(const QJsonObject& args, std::string& error);
    void setBreakpoints(const QJsonObject& request, const QJsonObject& args);
    void setExceptionBreakpoints(const QJsonObject& request, const QJsonObject& args);
    void resume(const QJsonObject& request, StepMode mode);
    void stackTrace(const QJsonObject& request, const QJsonObject& args);
    void scopes(const QJsonObject& request, const QJsonObject& args);
    void variables(const QJsonObject& request, const QJsonObject& args);
    void setVariable(const QJsonObject& request, const QJsonObject& args);
    void evaluate(const QJsonObject& request, const QJsonObject& args);
    void exceptionInfo(const QJsonObject& request);
    void end(const QJsonObject& request);
    void attach(Runtime& rt);
    [[noreturn]] void finish(int status);
    [[noreturn]] void awaitDisconnect();

    // The stop's number sits above the low 20 bits. In stop 3 the base is 3 * 1048576 = 3145728,
    // and the top frame has the id 3145729. The modulo keeps ids below 2^50, which a JSON number
    // held as a double still represents exactly.
    qint64 stopBase() const {
        return static_cast<qint64>(debugger_.stopCount() % (uint64_t{1} << 30)) * kStopShift;
    }
    qint64 reference(const Ref& ref);
    const Ref* referenced(qint64 id) const;
    std::optional<size_t> frameOf(const QJsonValue& id, QString& error) const;
    QJsonObject variableJson(const VariableView& v, const Ref& owner);
    QJsonObject source() const;

    char* programName_;
    Channel& channel_;
    Debugger debugger_;
    // Null until attach; the code takes null to mean that the program has not started.
    Runtime* rt_ = nullptr;
    // Filled in by launch and launchOptions, then handed to zoq::launch at the end of run.
    LaunchRequest request_;
    std::string program_;  // the program's absolute path
    bool launched_ = false;
    bool configured_ = false;
    std::atomic<bool> noDebug_{false};  // also read by the reader's thread
    int input_ = -1;                    // the program's stdin, from launch
    int inputWriter_ = -1;  // the write end, when stdin is a pipe the debug console feeds
    // Both ends are -1 when the pipe could not be made; wake and attach check for that.
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> ended_{false};
    std::atomic<bool> leaving_{false};
    std::optional<QJsonObject> ending_;  // the disconnect or terminate that ends the program
    // Set by resume to end the request loop in stopped.
    bool resumed_ = false;
    StopInfo stop_;
    // The frames as they were when the program stopped; a frame id is an index into them plus one,
    // on top of stopBase.
    std::vector<FrameView> frames_;
    // Emptied at each stop and only appended to in between, so a reference given out keeps its
    // meaning until the next stop.
    std::vector<Ref> refs_;
    OutputText windowText_;  // the window's text, as it grows
};

Session::Session(char* programName, Channel& channel)
    : programName_(programName), channel_(channel) {
    // Non-blocking at both ends: wake must not hang the reader's thread on a full pipe, and the
    // loop in attach that empties the pipe must end.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
}

// The reader's thread: what needs nothing of the program is answered at once; a pause is
// asked for here, as the program's thread may be busy.
bool Session::direct(const QJsonObject& request) {
    const QString command = request.value("command").toString();
    if (command == "initialize") {
        channel_.respond(request, capabilities());
        return true;
    }
    if (command == "threads") {
        channel_.respond(
            request,
            QJsonObject{{"threads", QJsonArray{QJsonObject{{"id", 1}, {"name", "main"}}}}});
        return true;
    }
    if (command == "pause") {
        // Without debugging, attach leaves the debugger unattached, so no pause is asked of it.
        if (!noDebug_) debugger_.requestPause();
        wake();
        channel_.respond(request);
        return true;
    }
    if (command == "attach") {
        channel_.fail(request, "attach is not supported: launch the program");
        return true;
    }
    if (!queuedCommands().count(command)) {
        channel_.fail(request, "unknown request '" + command + "'");
        return true;
    }
    // The countdown starts before the request is queued, as the program's thread may never come to
    // take it. The request still goes the normal way, since direct returns false for it.
    if (command == "disconnect" || command == "terminate") leaveLater();
    // Once the program has ended, awaitDisconnect is what reads the queue, so only the two
    // requests that close the session still go there.
    if (ended_.load() && command != "disconnect" && command != "terminate") {
        channel_.fail(request, "the program has ended");
        return true;
    }
    return false;
}

void Session::wake() {
    // The program's thread may be running statements or waiting in its event pump, so both are
    // told: the debugger through commandsWaiting, the pump through a byte in the pipe.
    debugger_.commandsWaiting();
    if (wakePipe_[1] >= 0) {
        const char byte = 1;
        // A failed write on a full pipe loses nothing, because the bytes already in it wake the
        // pump as well.
        [[maybe_unused]] const ssize_t written = ::write(wakePipe_[1], &byte, 1);
    }
    // The channel also calls this when its input ends, which counts as the client leaving.
    if (channel_.inputEnded()) leaveLater();
}

// A program that never comes back to a statement or to its event pump must not keep the
// adapter alive once the client has gone.
void Session::leaveLater() {
    // exchange returns the old value, so the first caller alone starts a countdown.
    if (leaving_.exchange(true)) return;
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kGoodbyeMilliseconds));
        // _exit skips destructors and exit handlers, which must not run here while the program's
        // thread is still busy.
        _exit(0);
    }).detach();
}

// Returns only when the input ends before configurationDone. Otherwise finish takes over, whether
// the program returns from zoq::launch or leaves through exitHook.
int Session::run() {
    channel_.startReading([this](const QJsonObject& r) { return direct(r); }, [this] { wake(); });
    while (!configured_) {
        std::optional<QJsonObject> request = channel_.next(true);
        if (!request) return 0;  // the input has ended
        handle(*request);
    }
    // Captured only now, so that the pipes and their thread exist just for a program that really
    // starts.
    channel_.captureOutput();
    if (input_ >= 0) {
        // dup2 gives a descriptor without close-on-exec, so descriptor 0 stays open in processes
        // the program starts, while the original is closed.
        dup2(input_, STDIN_FILENO);
        close(input_);
    }
    request_.prepare = [this](Runtime& rt) { attach(rt); };
    finish(zoq::launch(programName_, request_));
}

void Session::attach(Runtime& rt) {
    rt_ = &rt;
    // finish does not return, so nothing after the call of this hook runs.
    rt.exitHook = [this](int status) { finish(status); };
    if (!noDebug_) {
        debugger_.setClient(this);
        debugger_.attach(rt);
    }
    // The window keeps its text to itself: the console shows it as it grows.
    if (request_.frontend == FrontendRequest::Window && rt.frontend) {
        // windowText_ lives as long as the session, so a character split between two pieces is put
        // together again.
        rt.frontend->setAppendWatcher([this](const std::string& piece) {
            const QString shown = windowText_.take(piece, false);
            if (!shown.isEmpty())
                channel_.event("output", QJsonObject{{"category", "stdout"}, {"output", shown}});
        });
    }
    if (wakePipe_[0] >= 0) {
        rt.events.watch(wakePipe_[0], [this] {
            char drained[64];
            // Many wakes may have piled up in the pipe. They are read away together, since serving
            // the queue takes all the requests that wait.
            while (::read(wakePipe_[0], drained, sizeof drained) > 0) {
            }
            if (debugger_.attached()) {
                debugger_.serveFromPump();
            } else {
                // With no debugger attached, as under noDebug, the queue is served directly, so
                // that a disconnect or a line of input still gets through.
                serveRunning();
            }
        });
    }
}

// The order of the tests matters: what stands above the isStopped check is accepted in other
// states too, what stands below it needs a stopped program with frames to look at.
void Session::handle(const QJsonObject& request) {
    const QString command = request.value("command").toString();
    const QJsonObject args = request.value("arguments").toObject();
    if (command == "disconnect" || command == "terminate") return end(request);
    if (command == "launch") return launch(request, args);
    if (command == "setBreakpoints") return setBreakpoints(request, args);
    if (command == "setExceptionBreakpoints") return setExceptionBreakpoints(request, args);
    if (command == "configurationDone") {
        if (!launched_) return channel_.fail(request, "launch the program first");
        channel_.respond(request);
        // Ends the loop in run, which starts the program once this call returns.
        configured_ = true;
        return;
    }
    // Tested before the stop check, because a running program takes a debug console line as input.
    if (command == "evaluate") return evaluate(request, args);
    if (!debugger_.isStopped()) {
        return channel_.fail(
            request, rt_ ? "the program is running, not stopped" : "the program has not started");
    }
    if (command == "continue") return resume(request, StepMode::None);
    if (command == "next") return resume(request, StepMode::Over);
    if (command == "stepIn") return resume(request, StepMode::In);
    if (command == "stepOut") return resume(request, StepMode::Out);
    if (command == "stackTrace") return stackTrace(request, args);
    if (command == "scopes") return scopes(request, args);
    if (command == "variables") return variables(request, args);
    if (command == "setVariable") return setVariable(request, args);
    if (command == "exceptionInfo") return exceptionInfo(request);
    channel_.fail(request, "unknown request '" + command + "'");
}

// The options of `zoq run` as a launch names them; the problem with them, or "".
std::string Session::launchOptions(const QJsonObject& args) {
    // Fills request_ as it goes and returns the first problem it meets. A missing args is an empty
    // array and gives no words.
    std::vector<std::string> words;
    for (const QJsonValue& word : args.value("args").toArray()) {
        if (!word.isString()) return "args must be texts";
        words.push_back(bytes(word.toString()));
    }
    // The default also applies when the value is present but not a string.
    const QString frontend = args.value("frontend").toString("headless");
    if (frontend == "window") {
        request_.frontend = FrontendRequest::Window;
    } else if (frontend == "headless" || frontend == "console") {
        // "console" is the headless frontend with consoleMode set, not a frontend of its own.
        request_.frontend = FrontendRequest::Headless;
        request_.options.consoleMode = frontend == "console";
    } else {
        return "unknown frontend '" + bytes(frontend) + "' (headless, window or console)";
    }
    request_.options.forceDevMode = args.value("developerMode").toBool(false);
    if (request_.options.forceDevMode && !words.empty())
        return "developerMode takes no program arguments";
    request_.options.commandLine = JoinCommandLine(words);
    request_.options.commandWords = words;
    return std::string();
}

// The program's stdin: a file the launch names, else a pipe the debug console writes lines to.
bool Session::openInput(const QJsonObject& args, std::string& error) {
    const std::string path = bytes(args.value("stdin").toString());
    if (!path.empty()) {
        input_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (input_ < 0) error = "cannot open stdin " + path + ": " + std::strerror(errno);
        return input_ >= 0;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("no pipe for stdin: ") + std::strerror(errno);
        return false;
    }
    input_ = ends[0];
    inputWriter_ = ends[1];
    // evaluate writes to this end on the program's own thread. A blocking write to a full pipe
    // would wait for a reader that is the same thread.
    fcntl(inputWriter_, F_SETFL, O_NONBLOCK);
    return true;
}

void Session::launch(const QJsonObject& request, const QJsonObject& args) {
    if (launched_) return channel_.fail(request, "the program is launched already");
    const std::string program = bytes(args.value("program").toString());
    if (program.empty()) return channel_.fail(request, "launch needs a program");
    const std::string cwd = bytes(args.value("cwd").toString());
    // Done before any file is opened, so a relative program or stdin path is looked up from the
    // new directory.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0)
        return channel_.fail(request,
                             text("cannot change to " + cwd + ": " + std::strerror(errno)));
    const std::string problem = launchOptions(args);
    if (!problem.empty()) return channel_.fail(request, text(problem));
    std::string error;
    std::optional<std::string> script = ReadScriptFile(program, error);
    if (!script) return channel_.fail(request, text("cannot read " + program + ": " + error));
    // The last step that can fail, so a launch refused by an earlier one leaves no descriptor
    // open.
    if (!openInput(args, error)) return channel_.fail(request, text(error));
    const bool raw = args.value("raw").toBool(false);
    request_.options.scriptText = raw ? *script : NormalizeScript(*script);
    request_.options.scriptFile = program;
    request_.scriptPath = program;
    // setBreakpoints compares with this form, so two spellings of one path can match.
    program_ = ResolvedPath(program);
    noDebug_.store(args.value("noDebug").toBool(false));
    // The debugger gets the very text that will run, raw or normalized, so that both count the
    // same lines.
    debugger_.load(*request_.options.scriptText);
    debugger_.setStopOnEntry(args.value("stopOnEntry").toBool(false));
    // Set only after each step has succeeded: a client whose launch was refused may send another.
    launched_ = true;
    channel_.respond(request);
    // This event invites the client to send its breakpoints, so the script must be loaded and
    // launched_ set by now.
    channel_.event("initialized");
}

QJsonObject Session::source() const {
    return QJsonObject{{"name", text(baseName(program_))}, {"path", text(program_)}};
}

void Session::setBreakpoints(const QJsonObject& request, const QJsonObject& args) {
    if (!launched_) return channel_.fail(request, "launch the program first");
    const std::string path = bytes(args.value("source").toObject().value("path").toString());
    // Both sides are resolved before they are compared. An empty path is refused first and gets a
    // wording of its own.
    if (path.empty() || ResolvedPath(path) != program_) {
        return channel_.fail(request,
                             text((path.empty() ? std::string("a source without a path") : path) +
                                  " is not the program being debugged (" + program_ + ")"));
    }
    // The request carries the whole set of the file's breakpoints, not a change to it, so the list
    // is built anew each time.
    std::vector<BreakpointRequest> asked;
    for (const QJsonValue& value : args.value("breakpoints").toArray()) {
        const QJsonObject b = value.toObject();
        BreakpointRequest r;
        // A missing line becomes 0; it is left to the debugger to judge it.
        r.line = b.value("line").toInt();
        r.condition = bytes(b.value("condition").toString());
        r.hitCondition = bytes(b.value("hitCondition").toString());
        r.logMessage = bytes(b.value("logMessage").toString());
        asked.push_back(r);
    }
    QJsonArray answers;
    // The protocol matches answers to the asked breakpoints by position, so their order has to be
    // kept.
    for (const BreakpointResult& r : debugger_.setBreakpoints(asked)) {
        QJsonObject answer{
            {"id", r.id}, {"verified", r.verified}, {"line", r.line}, {"source", source()}};
        if (r.verified) answer.insert("column", r.column);
        if (!r.message.empty()) answer.insert("message", text(r.message));
        answers.append(answer);
    }
    channel_.respond(request, QJsonObject{{"breakpoints", answers}});
}

void Session::setExceptionBreakpoints(const QJsonObject& request, const QJsonObject& args) {
    // Both flags start at false on each request, so an empty filter list turns stops at errors
    // off.
    bool every = false, unhandled = false;
    QJsonArray answers;
    for (const QJsonValue& filter : args.value("filters").toArray()) {
        every = every || filter.toString() == "error";
        unhandled = unhandled || filter.toString() == "unhandled";
        // An unknown filter still gets an answer, marked unverified, because answers are matched
        // to filters by position.
        answers.append(QJsonObject{
            {"verified", filter.toString() == "error" || filter.toString() == "unhandled"}});
    }
    debugger_.setExceptionFilters(every, unhandled);
    channel_.respond(request, QJsonObject{{"breakpoints", answers}});
}

// The program does not move yet: it runs on when handle returns to the loop in stopped and that
// sees resumed_. The answer is therefore sent before the program's next statement.
void Session::resume(const QJsonObject& request, StepMode mode) {
    debugger_.resume(mode);
    resumed_ = true;
    channel_.respond(request, mode == StepMode::None ? QJsonObject{{"allThreadsContinued", true}}
                                                     : QJsonObject());
}

void Session::stopped(const StopInfo& info) {
    // What the program wrote before the stop must reach the client before the stopped event.
    channel_.drainOutput();
    stop_ = info;
    refs_.clear();
    frames_ = debugger_.frames();
    // Indexed by the value of StopReason, so the order here must follow that enum.
    static const char* const reasons[] = {"entry", "breakpoint", "step", "pause", "exception"};
    QJsonObject body{{"reason", reasons[static_cast<int>(info.reason)]},
                     {"threadId", 1},
                     {"allThreadsStopped", true}};
    if (!info.breakpoints.empty()) {
        QJsonArray ids;
        for (int id : info.breakpoints)
            ids.append(id);
        body.insert("hitBreakpointIds", ids);
    }
    if (info.reason == StopReason::Exception) {
        body.insert("description", text(info.errorKind));
        body.insert("text", text(info.errorMessage));
    }
    channel_.event("stopped", body);
    // Cleared after the event without losing a quick answer: a resume is queued and handled in the
    // loop below, on this same thread.
    resumed_ = false;
    while (!resumed_) {
        std::optional<QJsonObject> request = channel_.next(true);
        if (request) {
            // The program's thread stays in this loop for the whole stop, and the requests are
            // answered one after the other.
            handle(*request);
        } else if (channel_.inputEnded()) {
            // next gives nothing at the end of the input only when the queue is empty, so requests
            // sent before the client left are served first.
            endProgram(*rt_, 0);
        }
    }
}

void Session::serveRunning() {
    // Does not wait: takes what is queued and returns, so that the program can go on.
    while (std::optional<QJsonObject> request = channel_.next(false))
        handle(*request);
    if (channel_.inputEnded() && rt_) endProgram(*rt_, 0);
}

void Session::output(const std::string& words) {
    // Each text is complete in itself, so a decoder of its own is used and nothing is held back
    // for a later call.
    OutputText decoded;
    channel_.event("output",
                   QJsonObject{{"category", "console"}, {"output", decoded.take(words, true)}});
}

// The low part is the position in refs_ plus one. In stop 2 the third reference is 2 * 1048576 + 3
// = 2097155. It starts at one because the protocol reads a reference of 0 as "nothing to expand".
qint64 Session::reference(const Ref& ref) {
    refs_.push_back(ref);
    return stopBase() + static_cast<qint64>(refs_.size());
}

// Undoes reference: 2097155 gives stop 2 and index 2. A missing id arrives as -1, gives the index
// -2 and is refused. The pointer goes into refs_, so a later call of reference may invalidate it;
// callers copy the Ref.
const Session::Ref* Session::referenced(qint64 id) const {
    if (id / kStopShift != stopBase() / kStopShift) return nullptr;
    const qint64 index = id % kStopShift - 1;
    if (index < 0 || index >= static_cast<qint64>(refs_.size())) return nullptr;
    return &refs_[static_cast<size_t>(index)];
}

std::optional<size_t> Session::frameOf(const QJsonValue& id, QString& error) const {
    // A request without a frame id means the top frame.
    if (id.isUndefined()) return 0;
    const qint64 value = id.toInteger(-1);
    const qint64 index = value % kStopShift - 1;
    if (value / kStopShift != stopBase() / kStopShift || index < 0 ||
        index >= static_cast<qint64>(frames_.size())) {
        error = "frame " + QString::number(value) + " has gone: the program has run on since";
        return std::nullopt;
    }
    return static_cast<size_t>(index);
}

void Session::stackTrace(const QJsonObject& request, const QJsonObject& args) {
    const qint64 start = std::max<qint64>(0, args.value("startFrame").toInteger(0));
    // A value of 0 means no limit. With 50 frames, startFrame 20 and levels 20 give frames 20 to
    // 39, and totalFrames tells the client that there are more.
    const qint64 levels = args.value("levels").toInteger(0);
    QJsonArray list;
    for (qint64 k = start; k < static_cast<qint64>(frames_.size()); ++k) {
        if (levels > 0 && k - start >= levels) break;
        const FrameView& f = frames_[static_cast<size_t>(k)];
        // The id has the form frameOf takes apart: the base of the stop plus the index plus one.
        list.append(
            QJsonObject{{"id", stopBase() + k + 1},
                        {"name", text(f.function + " (PID: " + std::to_string(f.pid) + ")")},
                        {"source", source()},
                        {"line", f.line},
                        {"column", f.column}});
    }
    channel_.respond(request, QJsonObject{{"stackFrames", list},
                                          {"totalFrames", static_cast<int>(frames_.size())}});
}

void Session::scopes(const QJsonObject& request, const QJsonObject& args) {
    QString error;
    const std::optional<size_t> frame = frameOf(args.value("frameId"), error);
    if (!frame) return channel_.fail(request, error);
    QJsonArray list;
    const std::pair<const char*, Scope> kinds[] = {
        {"Locals", Scope::Locals}, {"Globals", Scope::Globals}, {"System", Scope::System}};
    // Nothing is read from the scopes yet; each gets a reference, and variables fetches the
    // contents when the client opens it.
    for (const auto& [name, scope] : kinds) {
        Ref ref;
        ref.frame = *frame;
        ref.scope = scope;
        QJsonObject item{
            {"name", name}, {"variablesReference", reference(ref)}, {"expensive", false}};
        if (scope == Scope::Locals) item.insert("presentationHint", "locals");
        list.append(item);
    }
    channel_.respond(request, QJsonObject{{"scopes", list}});
}

QJsonObject Session::variableJson(const VariableView& v, const Ref& owner) {
    // An element's name is the part that follows the array's name, so the two joined make an
    // expression the client can send back to evaluate.
    const std::string evaluateName = owner.array ? owner.name + v.name : v.name;
    // Values may hold bytes that are not UTF-8. OutputText shows those as Latin-1 characters,
    // where text would replace them.
    QJsonObject item{{"name", text(v.name)},
                     {"value", OutputText().take(v.value, true)},
                     {"evaluateName", text(evaluateName)},
                     {"variablesReference", 0}};
    // The elements are not sent along. The array gets a reference to open it by, and the count
    // lets the client ask for them in pages.
    if (v.array) {
        Ref ref;
        ref.array = true;
        ref.frame = owner.frame;
        ref.slot = v.slot;
        ref.name = v.name;
        item.insert("variablesReference", reference(ref));
        item.insert("indexedVariables", v.count);
    }
    return item;
}

void Session::variables(const QJsonObject& request, const QJsonObject& args) {
    const Ref* found = referenced(args.value("variablesReference").toInteger(-1));
    if (!found) return channel_.fail(request, "no such variables: the program has run on since");
    // A copy, not the pointer: variableJson may add to refs_ while the loop below runs, and that
    // can move the elements.
    const Ref owner = *found;
    const std::vector<VariableView> all = owner.array
                                              ? debugger_.elements(owner.slot)
                                              : debugger_.variables(owner.frame, owner.scope);
    const qint64 start = std::max<qint64>(0, args.value("start").toInteger(0));
    const qint64 count = args.value("count").toInteger(0);
    QJsonArray list;
    for (qint64 k = start; k < static_cast<qint64>(all.size()); ++k) {
        // A count of 0 means no limit; start 100 and count 50 give the entries 100 to 149.
        if (count > 0 && k - start >= count) break;
        list.append(variableJson(all[static_cast<size_t>(k)], owner));
    }
    channel_.respond(request, QJsonObject{{"variables", list}});
}

void Session::setVariable(const QJsonObject& request, const QJsonObject& args) {
    const Ref* found = referenced(args.value("variablesReference").toInteger(-1));
    if (!found) return channel_.fail(request, "no such variables: the program has run on since");
    const Ref owner = *found;
    const std::string name = bytes(args.value("name").toString());
    // For an element the client sends only its own part of the name, so the array's name goes in
    // front, as in variableJson.
    const std::string target = owner.array ? owner.name + name : name;
    const Evaluation e =
        debugger_.setVariable(owner.frame, target, bytes(args.value("value").toString()));
    if (!e.ok) return channel_.fail(request, text(e.error));
    // The answer holds the value the debugger reports back, which need not be spelled as the
    // client typed it.
    channel_.respond(request, QJsonObject{{"value", OutputText().take(e.value, true)}});
}

void Session::evaluate(const QJsonObject& request, const QJsonObject& args) {
    const QString context = args.value("context").toString();
    const std::string expression = bytes(args.value("expression").toString());
    // While the program runs, only the debug console gets through, and only when stdin is the pipe
    // from openInput; hover and watch requests are refused.
    if (!debugger_.isStopped()) {
        // The debug console of a running program types a line of its input.
        if (context != "repl" || inputWriter_ < 0 || !rt_)
            return channel_.fail(request, "the program is not stopped");
        const std::string line = expression + "\n";
        if (::write(inputWriter_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return channel_.fail(request, "the program takes no more input now");
        // The result is empty because nothing was evaluated: the text has only been put into the
        // program's input.
        return channel_.respond(request, QJsonObject{{"result", ""}, {"variablesReference", 0}});
    }
    QString error;
    const std::optional<size_t> frame = frameOf(args.value("frameId"), error);
    if (!frame) return channel_.fail(request, error);
    // A context that is missing or unknown is treated as a watch.
    const EvalContext how = context == "repl"    ? EvalContext::Repl
                            : context == "hover" ? EvalContext::Hover
                                                 : EvalContext::Watch;
    const Evaluation e = debugger_.evaluate(*frame, expression, how);
    // Evaluating can make the program write; that output goes out before the answer, and before a
    // failure too.
    channel_.drainOutput();
    if (!e.ok) return channel_.fail(request, text(e.error));
    QJsonObject body{{"result", OutputText().take(e.value, true)}, {"variablesReference", 0}};
    // A slot above 0 marks an array as the result. It is given a reference as in variableJson,
    // with the typed expression as the name its elements build on.
    if (e.array > 0) {
        Ref ref;
        ref.array = true;
        ref.frame = *frame;
        ref.slot = e.array;
        ref.name = expression;
        body.insert("variablesReference", reference(ref));
        body.insert("indexedVariables", e.count);
    }
    channel_.respond(request, body);
}

void Session::exceptionInfo(const QJsonObject& request) {
    // stop_ keeps the latest stop, whose error fields are used only when its reason was an error.
    if (stop_.reason != StopReason::Exception)
        return channel_.fail(request, "the program did not stop at an error");
    channel_.respond(request, QJsonObject{{"exceptionId", text(stop_.errorKind)},
                                          {"description", text(stop_.errorMessage)},
                                          {"breakMode", stop_.handled ? "always" : "unhandled"}});
}

// The program ends with the session: the answer follows its exited and terminated events.
void Session::end(const QJsonObject& request) {
    // No runtime means the program was not started, so there is nothing to end and no exit status
    // to report.
    if (!rt_) {
        channel_.respond(request);
        _exit(0);
    }
    // Stored before the program is ended, because finish answers it after the exited and
    // terminated events.
    ending_ = request;
    endProgram(*rt_, 0);
}

void Session::finish(int status) {
    // Set first, so that the reader's thread refuses new requests while the rest is being sent.
    ended_.store(true);
    // Sends the remaining output, so that it comes before the exited event.
    channel_.closeOutput();
    channel_.event("exited", QJsonObject{{"exitCode", status}});
    channel_.event("terminated");
    if (ending_) {
        channel_.respond(*ending_);
        // A disconnect is the client's last word. After a terminate the client still sends one, so
        // the wait below follows.
        if (ending_->value("command").toString() == "disconnect") _exit(0);
    }
    awaitDisconnect();
}

void Session::awaitDisconnect() {
    // Fixed once at the start, so other requests arriving meanwhile do not lengthen the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kGoodbyeMilliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) _exit(0);
        std::optional<QJsonObject> request = channel_.next(true, static_cast<int>(left));
        if (!request) {
            // Nothing came: either the time is up or the client has closed its end, and both end
            // the process.
            if (channel_.inputEnded() || std::chrono::steady_clock::now() >= deadline) _exit(0);
            continue;
        }
        const QString command = request->value("command").toString();
        if (command == "disconnect") {
            channel_.respond(*request);
            _exit(0);
        }
        if (command == "terminate") {
            channel_.respond(*request);
        } else {
            // Such a request was queued before ended_ was set, so direct did not refuse it; it
            // still needs an answer.
            channel_.fail(*request, "the program has ended");
        }
    }
}

}  // namespace

}  // namespace dap

int RunDebugAdapter(char* programName) {
    // A client that goes away while a message is written must not end the adapter by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The protocol keeps the streams the client gave; the program gets stdin and stdout of its
    // own, so that nothing it writes can break a message.
    const int in = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    // The copy gets a number of 3 or above, out of the way of the standard streams, and
    // close-on-exec keeps it from programs the script starts.
    const int out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (in < 0 || out < 0) return 1;
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nowhere >= 0) {
        // A stand-by until the program starts, when captureOutput and run put its own streams in
        // these places.
        dup2(nowhere, STDIN_FILENO);
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }
    // Declared before the session, which keeps a reference to it, and so destroyed after it.
    dap::Channel channel(in, out);
    dap::Session session(programName, channel);
    return session.run();
}

}  // namespace zoq
