// Socket instances against a network without a platform: the name table, every command and its
// messages, the checks and values of each event, the host lookups, and what an open instance
// does to the end of `main`.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Fault.h"
#include "diagnostics/ErrorKinds.h"
#include "flow_harness.h"
#include "host/Settings.h"
#include "net/HostLookup.h"
#include "net/SocketCodes.h"
#include "net/SocketLimits.h"

namespace zoq {
namespace {

using testing::ScriptRun;

// Records every command with its instance's index; its state, peer and arriving data are set by
// the test.
class FakeTransport : public Transport {
  public:
    FakeTransport(int16_t index, std::vector<std::string>& log) : index_(index), log_(log) {}
    void connectTo(const std::string& host, int32_t port) override {
        record("connect " + host + ":" + std::to_string(port));
    }
    void listen(int32_t port) override { record("listen " + std::to_string(port)); }
    void accept(int32_t requestId) override { record("accept " + std::to_string(requestId)); }
    void send(const std::string& data) override { record("send " + data); }
    // Without peerReads only a connected instance can send. With it the answer is true whatever
    // the state, which lets a test model a peer that shut one direction only.
    bool writable() const override { return state_ == sockstate::Connected || peerReads; }
    void close() override {
        // Recorded before the state changes: if a refusal is set, record() throws and the instance
        // keeps its old state.
        record("close");
        state_ = sockstate::Closed;
    }
    // After shutDown() the instance reads as closed even though state_ keeps its old value, so a
    // test can still see which state it was stopped in.
    int16_t state() const override { return shutDown_ ? sockstate::Closed : state_; }
    std::string remoteHostIp() const override { return peer; }
    std::string takeData() override {
        ++taken;
        // Hands the data over and leaves `arriving` empty, so a second read gets nothing. The
        // count above it shows whether there was a second read.
        return std::exchange(arriving, std::string());
    }
    // Neither logged nor subject to `refusal`, unlike close(), so stopping an instance leaves the
    // command log as it was.
    void shutDown() override { shutDown_ = true; }

    int16_t state_ = sockstate::Closed;
    std::string peer = "192.168.7.9";
    bool peerReads = false;  // in state 8: the peer shut only its own side
    std::string arriving;
    std::string refusal;  // when set, every command fails with it
    int taken = 0;
    bool shutDown_ = false;

  private:
    void record(const std::string& line) {
        // Thrown before the log is written, so a refused command leaves no line in it.
        if (!refusal.empty()) throw Fault(refusal);
        // The index comes first: `1 connect h:42` is instance 1 connecting to port 42 of `h`.
        log_.push_back(std::to_string(index_) + " " + line);
    }
    int16_t index_;
    // Belongs to FakeNetwork and is shared by its instances, so the log also shows the order of
    // commands across them.
    std::vector<std::string>& log_;
};

// Makes the instances and keeps a way back to them for the tests. The refusal, first state and
// peerReads are copied into an instance when it is created, so a test sets them before run();
// later changes go to the instance itself. Name lookups are answered from the fields below and
// counted.
class FakeNetwork : public Network {
  public:
    std::unique_ptr<Transport> createTransport(int16_t index, SocketEvents& sink) override {
        auto made = std::make_unique<FakeTransport>(index, log);
        made->refusal = refusal;
        made->state_ = firstState;
        made->peerReads = peerReads;
        // Sets the size to exactly index + 1, which relies on instances being created with rising
        // indexes: instance 2 makes three slots. A lower index would cut off the pointers behind
        // it.
        transports.resize(static_cast<size_t>(index) + 1);
        // Only a borrowed pointer. Ownership goes to the caller with the return value, so the
        // entry is usable just as long as the caller keeps the transport.
        transports[static_cast<size_t>(index)] = made.get();
        // The sink of the latest instance is enough for the tests, since each event call names its
        // instance by index.
        events = &sink;
        return made;
    }
    std::string localHostName() override {
        ++lookups;
        return hostName;
    }
    std::string firstAddress(const std::string& name) override {
        ++lookups;
        asked.push_back(name);
        auto found = addresses.find(name);
        // An unknown name gives an empty string, not an exception; GetIP turns that into
        // `Unknown`.
        return found == addresses.end() ? std::string() : found->second;
    }

    std::vector<std::string> log;
    std::vector<FakeTransport*> transports;
    SocketEvents* events = nullptr;
    int16_t firstState = sockstate::Closed;  // the state every new instance starts in
    bool peerReads = false;
    std::string refusal;
    std::string hostName = "box";
    std::map<std::string, std::string> addresses = {{"box", "10.1.2.3"}};
    std::vector<std::string> asked;
    // Counts host name and address questions together, so a value that was kept shows as a missing
    // lookup.
    int lookups = 0;
};

// A script with functions and a network; an `error` handler writes each report as a line.
struct SocketRun : ScriptRun {
    FakeNetwork network;
    // The base part is built first, so `rt` exists when the network is handed over. This has to
    // happen before run(), because `winsock` creates its transports through the network.
    SocketRun() { rt.sockets.setNetwork(&network); }
    // at() throws for an index that was never created, so a script that failed to declare its
    // instance shows up as an exception and not as a stray pointer.
    FakeTransport& instance(size_t index) { return *network.transports.at(index); }
};

// Writes a report as `type|text@char` and a CRLF. reportsOf() and lastPosition() both search for
// the `@`, the number and the CRLF, so a change to this format has to be made in all three places.
const char* const kErrorHandler =
    "function error(type, text, proc, char)\n{\n"
    "    screenput type & \"|\" & text & \"@\" & char & zoq.crlf;\n}\n";

// The body comes first and the handler and any further functions after it, so positions inside
// `main` do not depend on what `more` holds.
std::string withMain(const std::string& body, const std::string& more = std::string()) {
    return std::string("function main()\n{\n") + body + "}\n" + kErrorHandler + more;
}

// The reports the error handler wrote, one line each, without their positions.
std::string reportsOf(const std::string& text) {
    // `Runtime Error|Overflow@40` with its CRLF becomes `Runtime Error|Overflow` and a plain LF.
    // Only a CRLF straight after the position is replaced, so the one inside a message, as before
    // `Reason:`, stays and must appear in the expected text.
    return std::regex_replace(text, std::regex("@-?[0-9]+\r\n"), "\n");
}

// The position of the last report.
std::string lastPosition(const std::string& text) {
    std::smatch found;
    std::string rest = text;
    std::string position;
    while (std::regex_search(rest, found, std::regex("@(-?[0-9]+)\r\n"))) {
        // Copied before `rest` is overwritten, because the match refers to characters inside
        // `rest`.
        position = found[1];
        // Goes on behind the match, so the loop ends with the last report's position. Without a
        // report the result stays an empty string.
        rest = found.suffix();
    }
    return position;
}

TEST(SocketCommands, ReachTheTransportOrReportTheirError) {
    struct Case {
        const char* name;
        std::string body;  // runs after `winsock a, b, A;` and `newvar s, x;`
        // A number as a script sees it: 0 is closed, 2 listening, 7 connected and 8 closed by the
        // peer. `send` is refused in 6 and 8, `listen` in 2 and 7.
        int16_t state;     // of every instance before the command
        // What the script's own `error` function printed, with the positions removed. An empty
        // string means that no report was made.
        std::string reports;
        // The declaration `a, b, A` gives the indexes 0, 1 and 2. An empty log shows that the
        // command was stopped before it reached the transport.
        std::vector<std::string> log;
    };
    // The rows also fix which check speaks first. Port 3000000000 does not fit 32 bits, so it
    // reports `Overflow` and never reaches the range check that 65536 fails. An unknown command is
    // named as such even with empty parentheses, while `send()` and `accept()` report a subscript
    // error there. `connect` takes ports from 1, `listen` from 0. In `"x" & 1 + 2` the sum is made
    // first, which sends `x3`.
    const Case cases[] = {
        {"connect", "sock[a].connect(\"127.0.0.1\", 80);\n", 0, "", {"0 connect 127.0.0.1:80"}},
        {"connect's arguments are expressions",
         "sock[a].connect(\"127.0.\" & \"0.1\", 40 + 2);\n",
         0,
         "",
         {"0 connect 127.0.0.1:42"}},
        {"the command in any case and with blanks",
         "sock[b]. CONNECT (\"h\", 1);\n",
         0,
         "",
         {"1 connect h:1"}},
        {"connect with one argument",
         "sock[a].connect(\"h\");\n",
         0,
         "Syntax Error|Wrong number of arguments for connect().\n",
         {}},
        {"the message repeats the command as written",
         "sock[a].Connect (1, 2, 3);\n",
         0,
         "Syntax Error|Wrong number of arguments for Connect ().\n",
         {}},
        {"connect to port 0",
         "sock[a].connect(\"h\", 0);\n",
         0,
         "Runtime Error|Invalid port number 0 (1 to 65535)\n",
         {}},
        {"send on a connected instance", "sock[a].send(\"x\" & 1 + 2);\n", 7, "", {"0 send x3"}},
        {"send keeps quoted separators", "sock[a].send(\"a,b;c)\");\n", 7, "", {"0 send a,b;c)"}},
        {"send before the connection",
         "sock[a].send(\"x\");\n",
         6,
         "Winsock Error|Invalid connection state to send data on socket 'a'.\n",
         {}},
        {"send after the peer closed",
         "sock[a].send(\"x\");\n",
         8,
         "Winsock Error|Invalid connection state to send data on socket 'a'.\n",
         {}},
        {"send with two arguments",
         "sock[a].send(1, 2);\n",
         7,
         "Syntax Error|Wrong number of arguments for send().\n",
         {}},
        {"send with empty parentheses",
         "sock[a].send();\n",
         7,
         "Runtime Error|Subscript out of range\n",
         {}},
        {"listen", "sock[a].listen(8080);\n", 0, "", {"0 listen 8080"}},
        {"listen while listening",
         "sock[a].listen(8080);\n",
         2,
         "Winsock Error|Invalid connection state to listen on socket 'a'.\n",
         {}},
        {"listen while connected",
         "sock[a].listen(8080);\n",
         7,
         "Winsock Error|Invalid connection state to listen on socket 'a'.\n",
         {}},
        {"listen on a port out of range",
         "sock[a].listen(65536);\n",
         0,
         "Runtime Error|Invalid port number 65536 (0 to 65535)\n",
         {}},
        {"a port that is no number",
         "sock[a].listen(\"web\");\n",
         0,
         "Runtime Error|Type mismatch\n",
         {}},
        {"a port beyond 32 bits",
         "sock[a].listen(3000000000);\n",
         0,
         "Runtime Error|Overflow\n",
         {}},
        {"close", "sock[a].close();\n", 7, "", {"0 close"}},
        {"close with an argument",
         "sock[a].close(1);\n",
         7,
         "Syntax Error|Wrong number of arguments for close().\n",
         {}},
        {"close without parentheses",
         "sock[a].close;\n",
         7,
         "Runtime Error|Invalid procedure call or argument\n",
         {}},
        {"accept", "sock[a].accept(12);\n", 0, "", {"0 accept 12"}},
        {"accept of a request id that is no number",
         "sock[a].accept(\"id\");\n",
         0,
         "Runtime Error|Type mismatch\n",
         {}},
        {"accept with empty parentheses",
         "sock[a].accept();\n",
         0,
         "Runtime Error|Subscript out of range\n",
         {}},
        {"an unknown command",
         "sock[a].frobnicate(1);\n",
         0,
         "Syntax Error|Invalid winsock command 'frobnicate' for socket 'a'.\n",
         {}},
        {"an unknown command with empty parentheses",
         "sock[a].frobnicate();\n",
         0,
         "Syntax Error|Invalid winsock command 'frobnicate' for socket 'a'.\n",
         {}},
        {"getinfo with one argument",
         "sock[a].getinfo(\"state\");\n",
         0,
         "Syntax Error|Wrong number of arguments for getinfo().\n",
         {}},
        {"getinfo of an unknown property",
         "sock[a].getinfo(\"Colour\", s);\n",
         0,
         "Syntax Error|Invalid winsock property 'Colour' for socket 'a'.\n",
         {}},
        {"getinfo into an undeclared variable",
         "sock[a].getinfo(\"state\", nothing);\n",
         0,
         "Run-Time Error|Undefined variable 'nothing'\r\nReason: Variable not found in stack\n",
         {}},
        {"the name in another case is another instance",
         "sock[A].listen(1);\n",
         0,
         "",
         {"2 listen 1"}},
        {"the statement's keyword in any case", "SOCK[a].close();\n", 0, "", {"0 close"}},
        {"an unknown instance",
         "sock[nope].close();\n",
         0,
         "Syntax Error|The winsock instance 'nope' does not exist.\n",
         {}},
        {"a name between the brackets is not evaluated",
         "s = \"a\";\nsock[s].close();\n",
         0,
         "Syntax Error|The winsock instance 's' does not exist.\n",
         {}},
        {"blanks around the name", "sock[ b ].close();\n", 0, "", {"1 close"}},
        {"no dot after the brackets", "sock[a]x;\n", 0, "Syntax Error|Invalid qualifier: x\n", {}},
        {"a name declared twice",
         "winsock b;\n",
         0,
         "Syntax Error|The winsock instance 'b' already exists.\n",
         {}},
        {"an empty declaration", "winsock ;\n", 0, "Run-Time Error|Subscript out of range\n", {}},
    };
    for (const Case& c : cases) {
        SocketRun r;
        // Has to be set before run(), since the instances take over their state when the `winsock`
        // statement creates them.
        r.network.firstState = c.state;
        r.run(withMain("winsock a, b, A;\nnewvar s, x;\n" + c.body));
        // The reports go to the script's handler, so nothing may be left over as an error of the
        // run itself.
        EXPECT_FALSE(r.error) << c.name << ": " << r.errorMessage();
        EXPECT_EQ(reportsOf(r.frontend.text()), c.reports) << c.name;
        EXPECT_EQ(r.network.log, c.log) << c.name;
    }
}

// A name in parentheses is an expression: its value, trimmed, names the instance. Anything else
// between the brackets is a name as written, as before.
TEST(SocketNamesByValue, ReachTheInstanceTheValueNames) {
    struct Case {
        const char* name;
        std::string body;  // runs after `winsock a, b;` and `newvar x = "b", n[2];`
        std::string reports;
        std::vector<std::string> log;
    };
    // The closing parenthesis must be the partner of the first one: `(x) (x)` begins and ends with
    // parentheses but is no single pair, so it is taken as written. The search for the partner
    // skips quoted text, which is why `("a)]")` yields the name `a)]`. With `a` and `b` at 0 and
    // 1, `winsock ("c" & 1), (x & 2)` adds `c1` as 2 and `b2` as 3.
    const Case cases[] = {
        {"a variable", "sock[(x)].close();\n", "", {"1 close"}},
        {"a quoted text", "sock[(\"a\")].close();\n", "", {"0 close"}},
        {"the value is trimmed", "sock[(\"  \" & x & \" \")].close();\n", "", {"1 close"}},
        {"blanks around the parenthesis", "sock[ (x) ].close();\n", "", {"1 close"}},
        {"an element, brackets inside the parenthesis",
         "n[1] = \"a\";\nsock[(n[1])].close();\n",
         "",
         {"0 close"}},
        {"the command's arguments are evaluated as ever",
         "sock[(x)].connect(\"h\", 40 + 2);\n",
         "",
         {"1 connect h:42"}},
        {"quotes hold brackets and parentheses",
         "sock[(\"a)]\")].close();\n",
         "Syntax Error|The winsock instance 'a)]' does not exist.\n",
         {}},
        {"a value that names no instance",
         "sock[(x & x)].close();\n",
         "Syntax Error|The winsock instance 'bb' does not exist.\n",
         {}},
        {"more than one parenthesis is a name as written",
         "sock[(x) (x)].close();\n",
         "Syntax Error|The winsock instance '(x) (x)' does not exist.\n",
         {}},
        {"an unclosed parenthesis is a name as written",
         "sock[(x].close();\n",
         "Syntax Error|The winsock instance '(x' does not exist.\n",
         {}},
        {"declared by value",
         "winsock (\"c\" & 1), (x & 2);\nsock[c1].close();\nsock[(\"b2\")].close();\n",
         "",
         {"2 close", "3 close"}},
        {"a declaration that is not one parenthesis is a name as written",
         "winsock (x) & 1;\nsock[(x) & 1].close();\n",
         "",
         {"2 close"}},
        {"declared by value, trimmed", "winsock (\" c \");\nsock[c].close();\n", "", {"2 close"}},
        {"a value declared already",
         "winsock (x);\n",
         "Syntax Error|The winsock instance 'b' already exists.\n",
         {}},
        {"an empty value", "winsock (\"\");\n", "Run-Time Error|Subscript out of range\n", {}},
    };
    for (const Case& c : cases) {
        SocketRun r;
        r.run(withMain("winsock a, b;\nnewvar x = \"b\", n[2];\n" + c.body));
        EXPECT_FALSE(r.error) << c.name << ": " << r.errorMessage();
        EXPECT_EQ(reportsOf(r.frontend.text()), c.reports) << c.name;
        EXPECT_EQ(r.network.log, c.log) << c.name;
    }
}

// An expression that fails is reported once, by the evaluator, and names no instance.
TEST(SocketNamesByValue, AFailingExpressionIsReportedOnce) {
    // The literals become std::string here so that `+` can join them into the body.
    for (const std::string statement : {"sock[(nothing)].close();", "winsock (nothing);"}) {
        SocketRun r;
        r.run(withMain("winsock a;\n" + statement + "\n"));
        EXPECT_EQ(reportsOf(r.frontend.text()),
                  "Syntax Error|Undefined variable 'nothing'\r\nReason: Variable not found in "
                  "stack\n")
            << statement;
        // Index 0 is `a`, so the failed declaration has added no instance to the table.
        EXPECT_EQ(r.rt.sockets.highestIndex(), 0) << statement;
        EXPECT_TRUE(r.network.log.empty()) << statement;
    }
}

// A peer that shut only its own side still reads: the instance is in state 8 and sends.
TEST(SocketCommands, SendReachesAPeerThatClosedOnlyItsSide) {
    SocketRun r;
    r.network.firstState = sockstate::Closing;
    // State 8 alone is refused, as the case `send after the peer closed` shows. The send gets
    // through here because writable() answers true, so the command must ask writable() and not
    // compare the state with connected.
    r.network.peerReads = true;
    r.run(withMain("winsock a;\nsock[a].send(\"reply\");\nsock[a].close();\n"));
    EXPECT_FALSE(r.error) << r.errorMessage();
    EXPECT_EQ(reportsOf(r.frontend.text()), "");
    EXPECT_EQ(r.network.log, (std::vector<std::string>{"0 send reply", "0 close"}));
}

// Each report stands where the statement's own rules put it, counted in the whole script.
TEST(SocketCommands, ReportPositions) {
    struct Case {
        const char* name;
        std::string statement;
        int32_t fromStatement;  // the reported position's distance from the statement's start
    };
    // In the first row `sock[` and `nope]` are 5 characters each; less 7, the report stands 3
    // behind the statement's start, which is still inside the keyword. In the second, `sock[a]` is
    // 7 characters long, so the distance points at the `x`.
    const Case cases[] = {
        {"an unknown instance: seven before the end of the name", "sock[nope].close();", 5 + 5 - 7},
        {"no dot: the character after the brackets", "sock[a]x;", 7},
        {"a command's own report: the statement", "sock[a].send(1, 2);", 0},
    };
    for (const Case& c : cases) {
        SocketRun r;
        const std::string script = withMain("winsock a;\n" + c.statement + "\n");
        r.run(script);
        // Positions are counted in the text with its CRLF line ends, so the search has to run on
        // that form and not on the script as written above.
        const std::string text = testing::crlf(script);
        // Body positions count from 1; the reporter adds the body's Offset (its first character).
        const int32_t offset = static_cast<int32_t>(text.find('{')) + 2;
        // With CRLF line ends the brace is at index 17 and the statement at 32. That makes the
        // offset 19 and this value 15, so the report for `nope` is expected at 15 + 3 + 19 = 37.
        const int32_t relative = static_cast<int32_t>(text.find(c.statement)) + 2 - offset;
        EXPECT_EQ(lastPosition(r.frontend.text()),
                  std::to_string(relative + c.fromStatement + offset))
            << c.name << ": " << r.frontend.text();
    }
}

TEST(SocketCommands, GetinfoSetsTheNamedVariable) {
    struct Case {
        const char* name;
        std::string call;
        int16_t state;
        // Compared as printed text, so a state appears here as its digits.
        std::string value;
    };
    // A quoted property is taken by name and in any letter case. Without quotes `state` is the
    // script's variable, whose value `remoteip` then selects the property, so the address comes
    // back and not the state.
    const Case cases[] = {
        {"the state of a connected instance", "sock[a].getinfo(\"state\", s);", 7, "7"},
        {"the state of a closed instance", "sock[a].getinfo(\"state\", s);", 0, "0"},
        {"the property in capitals", "sock[a].getinfo(\"STATE\", s);", 9, "9"},
        {"the peer's address", "sock[a].getinfo(\"remoteip\", s);", 7, "192.168.7.9"},
        {"a property without quotes is a variable's value", "sock[a].getinfo(state, s);", 7,
         "192.168.7.9"},
        {"the variable's name is trimmed", "sock[a].getinfo(\"state\",   s  );", 2, "2"},
    };
    for (const Case& c : cases) {
        SocketRun r;
        r.network.firstState = c.state;
        r.run(withMain("winsock a;\nnewvar s, state = \"remoteip\";\n" + c.call +
                       "\nscreenput \"=\" & s;\n"));
        // The leading `=` proves that the screenput ran, so an empty variable can be told from a
        // body that stopped early.
        EXPECT_EQ(r.frontend.text(), "=" + c.value) << c.name;
    }
}

TEST(SocketCommands, PlatformRefusalIsARuntimeError) {
    SocketRun r;
    // The fake throws this text as a Fault from record(). The script's handler must receive it
    // unchanged, with the kind `Runtime Error`.
    r.network.refusal = "Wrong connection state for the requested operation";
    r.run(withMain("winsock a;\nsock[a].accept(3);\nscreenput \"after\";\n"));
    EXPECT_EQ(reportsOf(r.frontend.text()),
              "Runtime Error|Wrong connection state for the requested operation\n")
        << "the body stops after the handled report";
}

TEST(SocketCommands, WinsockNeedsFunctions) {
    SocketRun r;
    // Plain statements without `main`, and so without the `error` function that withMain() adds:
    // the report ends up in r.error and not in the printed text.
    r.run("winsock a;\nscreenput \"never\";\n");
    // Stops the test when no error was set, because the lines below dereference it.
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, "Syntax Error");
    EXPECT_EQ(r.error->message,
              "You cannot use Winsock when using normal code.  You must use functions, and "
              "include appropriate winsock functions as needed.");
    // Counted from 1, position 9 is the `a` behind the keyword.
    EXPECT_EQ(r.error->character, "9");
    EXPECT_EQ(r.frontend.text(), "");
}

TEST(SocketTable, NamesAreTrimmedWhenDeclaredAndComparedWithCase) {
    SocketRun r;
    r.run(withMain("winsock  first ,second,First;\n"));
    // The highest index and not a count: three names give 2.
    ASSERT_EQ(r.rt.sockets.highestIndex(), 2);
    EXPECT_EQ(r.rt.sockets.name(0), "first");
    EXPECT_EQ(r.rt.sockets.name(1), "second");
    EXPECT_EQ(r.rt.sockets.name(2), "First");
    EXPECT_TRUE(r.rt.sockets.SockExist("First"));
    EXPECT_FALSE(r.rt.sockets.SockExist("FIRST"));
    // SockExist() compares the text as it is, so a caller has to trim the name first, as the
    // declaration does.
    EXPECT_FALSE(r.rt.sockets.SockExist(" first"));
    EXPECT_EQ(r.rt.sockets.GetSockIndex("second"), 1);
    // An unknown name also gives 0, the index of `first`. Only the report checked below tells the
    // two apart, so a 0 on its own does not prove a match.
    EXPECT_EQ(r.rt.sockets.GetSockIndex("third"), 0);
    EXPECT_EQ(reportsOf(r.frontend.text()),
              "Syntax Error|The winsock instance 'third' does not exist.\n");
}

// Fires one event on instance 0 (`server`) after `main` has ended, as the platform would.
using Fire = void (*)(SocketRun&);

void fireConnect(SocketRun& r) {
    // The sink is null until a `winsock` statement has created an instance, so events can be fired
    // only after the script has declared one.
    r.network.events->connected(0);
}
void fireClose(SocketRun& r) {
    r.network.events->closed(0);
}
void fireRequest(SocketRun& r) {
    r.network.events->connectionRequest(0, 1234);
}
void fireData(SocketRun& r) {
    // The quotes and the line break have to reach the handler's parameter as plain data; they
    // would end a string if the text were ever read as script source.
    r.instance(0).arriving = "he said \"hi\"\r\n";
    // The count is passed to the handler as the event gives it: `bytestotal` prints 15 because 15
    // stands here, not because the text was measured.
    r.network.events->dataArrival(0, 15);
}
void fireError(SocketRun& r) {
    r.network.events->error(0, sockerror::Refused, "Connection refused");
}

TEST(SocketEvents, CallTheHandlerWithCheckedParameters) {
    struct Case {
        const char* name;
        // Placed behind the keyword `function` when the script is put together, so it holds only
        // the name and the parameters.
        std::string handler;  // the declaration, function name and parameters
        std::string body;
        // A plain function pointer, so that the loop can compare it with fireData.
        Fire fire;
        std::string text;
    };
    // The number of parameters is checked before their names: one parameter for incoming data
    // gives `Wrong number of arguments`, while the right two in the wrong order give `does not
    // match description`. Letter case and blanks are ignored in that comparison, but the body uses
    // the spelling its declaration gave. In the rows that print `never`, a failed check must keep
    // the body from running.
    const Case cases[] = {
        {"connect", "server_connect()", "screenput \"connected\";", fireConnect, "connected"},
        {"close", "server_close()", "screenput \"closed\";", fireClose, "closed"},
        {"the handler's name in another case", "SERVER_Close()", "screenput \"closed\";", fireClose,
         "closed"},
        {"a request: the parameter keeps the declared name", "server_request(RequestID)",
         "screenput \"id \" & RequestID;", fireRequest, "id 1234"},
        {"data and its length", "server_incoming(data, bytestotal)",
         "screenput bytestotal & \":\" & data;", fireData, "15:he said \"hi\"\r\n"},
        {"parameters in any case, with blanks", "server_incoming( Data ,BytesTotal )",
         "screenput BytesTotal;", fireData, "15"},
        {"an error's number and description", "server_error(number, description)",
         "screenput number & \" \" & description;", fireError, "10061 Connection refused"},
        {"a connect handler with a parameter", "server_connect(x)", "screenput \"never\";",
         fireConnect, "Syntax Error|Wrong number of arguments for server_connect().\n"},
        {"an incoming handler with one parameter", "server_incoming(data)", "screenput \"never\";",
         fireData, "Syntax Error|Wrong number of arguments for server_incoming().\n"},
        {"an incoming handler with the parameters swapped", "server_incoming(bytestotal, data)",
         "screenput \"never\";", fireData,
         "Syntax Error|Function declaration for 'server_incoming' does not match description of "
         "function having same name.\n"},
        {"a request handler with another name", "server_request(id)", "screenput \"never\";",
         fireRequest,
         "Syntax Error|Function declaration for 'server_request' does not match description of "
         "function having same name.\n"},
        {"an error handler with three parameters", "server_error(number, description, x)",
         "screenput \"never\";", fireError,
         "Syntax Error|Wrong number of arguments for server_error().\n"},
        {"no handler: nothing is heard", "other_incoming(data, bytestotal)", "screenput \"never\";",
         fireData, ""},
    };
    for (const Case& c : cases) {
        SocketRun r;
        // A listening instance counts as open, so the program goes on serving after `main` has
        // ended and the event finds its instance.
        r.network.firstState = sockstate::Listening;
        r.run(withMain("winsock server;\n", "function " + c.handler + "\n{\n" + c.body + "\n}\n"));
        ASSERT_FALSE(r.error) << c.name << ": " << r.errorMessage();
        c.fire(r);
        EXPECT_EQ(reportsOf(r.frontend.text()), c.text) << c.name;
        // Applies to the rows with a failed check and to the one without a handler as well: the
        // data is taken from the transport in each of them.
        if (c.fire == fireData) {
            EXPECT_EQ(r.instance(0).taken, 1) << c.name << ": data read once";
        }
        // Call depth and current procedure must be back where the end of `main` left them, also
        // after a report. Otherwise the next event would start as if it were nested in this one.
        EXPECT_EQ(r.rt.CallDepth, 0) << c.name;
        EXPECT_EQ(r.rt.CurrentPid, 1) << c.name;
    }
}

// An instance without a handler of its own for the event is served by the generic one, which
// gets the instance's name first; an instance's own handler keeps precedence.
TEST(SocketEvents, TheGenericHandlerServesInstancesWithoutTheirOwn) {
    struct Case {
        const char* name;
        // Inserted behind `winsock` as written, so `("c" & 7)` declares by value and the handler
        // is given `c7`.
        std::string declared;  // the instance 0 the events fire on
        // The test puts one `function ` in front, so the first declaration goes without the
        // keyword and a second one has to bring its own.
        std::string handlers;  // declarations with their bodies
        Fire fire;
        std::string text;
    };
    // What makes a `sock_` function generic is a first parameter called `name`, in any letter
    // case. Without it the function is passed over in silence. With it the remaining parameters
    // are checked as for an instance's own handler, and a mismatch is reported. An instance that
    // is itself called `sock` finds `sock_close()` as its own handler, where no name is passed.
    const Case cases[] = {
        {"connect", "server", "sock_connect(name)\n{\nscreenput name;\n}\n", fireConnect, "server"},
        {"close, the parameter as declared", "server",
         "sock_close( Name )\n{\nscreenput Name;\n}\n", fireClose, "server"},
        {"a request", "server",
         "sock_request(name, requestid)\n{\nscreenput name & requestid;\n}\n", fireRequest,
         "server1234"},
        {"data", "server",
         "sock_incoming(name, data, bytestotal)\n{\nscreenput name & bytestotal & data;\n}\n",
         fireData, "server15he said \"hi\"\r\n"},
        {"an error", "server",
         "sock_error(name, number, description)\n{\nscreenput name & number & description;\n}\n",
         fireError, "server10061Connection refused"},
        {"the name of an instance declared by value", "(\"c\" & 7)",
         "SOCK_Close(name)\n{\nscreenput name;\n}\n", fireClose, "c7"},
        {"the instance's own handler first", "server",
         "server_close()\n{\nscreenput \"own\";\n}\nfunction sock_close(name)\n{\nscreenput "
         "name;\n}\n",
         fireClose, "own"},
        {"an instance named sock has the sock_ functions as its own", "sock",
         "sock_close()\n{\nscreenput \"own\";\n}\n", fireClose, "own"},
        {"without the name first a sock_ function is no generic handler", "server",
         "sock_close()\n{\nscreenput \"never\";\n}\nfunction sock_request(id, name)\n{\n"
         "screenput \"never\";\n}\n",
         fireClose, ""},
        {"a generic handler without the event's parameters", "server",
         "sock_incoming(name, data)\n{\nscreenput \"never\";\n}\n", fireData,
         "Syntax Error|Wrong number of arguments for sock_incoming().\n"},
        {"a generic handler with the event's parameters misnamed", "server",
         "sock_request(name, id)\n{\nscreenput \"never\";\n}\n", fireRequest,
         "Syntax Error|Function declaration for 'sock_request' does not match description of "
         "function having same name.\n"},
        {"a generic handler of another event", "server",
         "sock_connect(name)\n{\nscreenput \"never\";\n}\n", fireClose, ""},
    };
    for (const Case& c : cases) {
        SocketRun r;
        r.network.firstState = sockstate::Listening;
        r.run(withMain("winsock " + c.declared + ";\n", "function " + c.handlers));
        ASSERT_FALSE(r.error) << c.name << ": " << r.errorMessage();
        c.fire(r);
        EXPECT_EQ(reportsOf(r.frontend.text()), c.text) << c.name;
        if (c.fire == fireData) {
            EXPECT_EQ(r.instance(0).taken, 1) << c.name << ": data read once";
        }
        EXPECT_EQ(r.rt.CallDepth, 0) << c.name;
    }
}

// One set of functions serves many instances, which a handler declares as requests arrive.
TEST(SocketEvents, OneHandlerSetServesInstancesDeclaredAsTheyCome) {
    SocketRun r;
    // Also the first state of each instance the handler declares later, since the network copies
    // it into every new one.
    r.network.firstState = sockstate::Listening;
    r.run(withMain("winsock server;\n",
                   "newvar made = 0;\n"
                   "function server_request(requestid)\n{\nmade = made + 1;\n"
                   "winsock (\"c\" & made);\nsock[(\"c\" & made)].accept(requestid);\n}\n"
                   "function sock_incoming(name, data, bytestotal)\n{\n"
                   "sock[(name)].send(name & \":\" & data);\n}\n"));
    ASSERT_FALSE(r.error) << r.errorMessage();
    // The server has index 0, so request k makes instance k with the name `c` and k. The count
    // lives in `made`, a variable outside the functions, which keeps its value from one event to
    // the next.
    for (int32_t k = 1; k <= 300; ++k)
        r.network.events->connectionRequest(0, k);
    // Taken out of order, so a handler that reached the newest instance, and not the one named by
    // the event, would be noticed.
    for (int16_t k : {int16_t{300}, int16_t{1}, int16_t{150}}) {
        // The fake's accept() only writes to the log and leaves the state at listening, in which a
        // send would be refused.
        r.instance(static_cast<size_t>(k)).state_ = sockstate::Connected;
        r.instance(static_cast<size_t>(k)).arriving = "x";
        r.network.events->dataArrival(k, 1);
    }
    ASSERT_EQ(r.rt.sockets.highestIndex(), 300);
    EXPECT_EQ(reportsOf(r.frontend.text()), "");
    // The log holds 300 accepts and then these three sends, one for each event fired above.
    const std::vector<std::string> sent(r.network.log.end() - 3, r.network.log.end());
    EXPECT_EQ(sent,
              (std::vector<std::string>{"300 send c300:x", "1 send c1:x", "150 send c150:x"}));
    EXPECT_EQ(r.network.log[0], "1 accept 1");
}

TEST(SocketEvents, ArrivingDataIsTakenEvenWhenTheCheckFails) {
    SocketRun r;
    r.network.firstState = sockstate::Connected;
    // One parameter where the event has two: the check fails and the body does not run.
    r.run(withMain("winsock server;\n", "function server_incoming(data)\n{\nscreenput data;\n}\n"));
    r.instance(0).arriving = "lost";
    r.network.events->dataArrival(0, 4);
    // Data left behind in the transport would turn up in the read for a later event.
    EXPECT_EQ(r.instance(0).arriving, "");
    EXPECT_EQ(r.instance(0).taken, 1);
}

// A report after `main` has ended leaves no body to stop: the next event's handler still runs.
TEST(SocketEvents, AReportedEventDoesNotSwallowTheNextOne) {
    SocketRun r;
    r.network.firstState = sockstate::Connected;
    r.run(withMain("winsock server;\n",
                   "function server_incoming(data)\n{\n}\n"
                   "function server_close()\n{\nscreenput \"closed\";\n}\n"));
    // The handler takes only one parameter, so this event ends in a report. The close event after
    // it must run as if nothing had happened.
    fireData(r);
    fireClose(r);
    EXPECT_EQ(reportsOf(r.frontend.text()),
              "Syntax Error|Wrong number of arguments for server_incoming().\nclosed");
}

// A handler that runs while `main` waits runs nested; main's own variables are intact after it.
TEST(SocketEvents, AHandlerRunsNestedInAWaitingStatement) {
    SocketRun r;
    r.network.firstState = sockstate::Connected;
    // Start-up pumps events once before `main` runs: the event waits for the instance.
    std::function<void()> event = [&r, &event] {
        // As long as there is no instance the event goes back into the queue; `doevents` in `main`
        // then runs it once `server` is declared.
        if (r.network.transports.empty()) return r.frontend.queued.push_back(event);
        fireData(r);
    };
    r.frontend.queued.push_back(event);
    // Both functions declare a variable `mine`. If the nested call shared main's variables, the
    // last screenput would print `inner` and not `kept`.
    r.run(withMain("winsock server;\nnewvar mine = \"kept\";\ndoevents;\nscreenput \"|\" & mine;\n",
                   "function server_incoming(data, bytestotal)\n{\nnewvar mine = \"inner\";\n"
                   "screenput mine & bytestotal;\n}\n"));
    EXPECT_EQ(r.frontend.text(), "inner15|kept");
}

// The error dialog runs its own event loop: the instances stop before it shows.
TEST(SocketEvents, TheErrorDialogStopsEveryInstance) {
    SocketRun r;
    r.network.firstState = sockstate::Listening;
    // Written without withMain() on purpose: with no `error` function the report goes to the
    // dialog, which the harness turns into a DialogShown exception.
    r.run(
        "function main()\n{\nwinsock server, other;\n}\n"
        "function server_close()\n{\nundefined_name = 1;\n}\n"
        "function other_connect()\n{\nscreenput \"never\";\n}\n");
    // Checked first, so that the same question after the dialog shows a change.
    EXPECT_TRUE(r.rt.sockets.anyOpen());
    EXPECT_THROW(fireClose(r), testing::DialogShown);
    EXPECT_TRUE(r.instance(0).shutDown_);
    // The second instance had no part in the failure and is stopped all the same.
    EXPECT_TRUE(r.instance(1).shutDown_);
    EXPECT_FALSE(r.rt.sockets.anyOpen());
    // An event that still arrives after the stop must not run its handler, which would print
    // `never`.
    r.network.events->connected(1);
    EXPECT_EQ(r.frontend.text(), "");
}

TEST(EndOfMain, AnOpenInstanceKeepsTheProgramServing) {
    struct Case {
        const char* name;
        int16_t state;
        bool serving;
    };
    // Of the states listed only closed lets the program finish; an instance in error or with a
    // closed peer still counts as open.
    const Case cases[] = {
        {"closed", sockstate::Closed, false},      {"listening", sockstate::Listening, true},
        {"connected", sockstate::Connected, true}, {"peer closed", sockstate::Closing, true},
        {"in error", sockstate::Error, true},      {"connecting", sockstate::Connecting, true},
    };
    for (const Case& c : cases) {
        SocketRun r;
        r.network.firstState = c.state;
        r.run(
            "function main()\n{\nwinsock a, b;\n}\n"
            "function ~main()\n{\nscreenput \"~main\";\n}\n");
        // `~main` runs at the end of `main` in both cases; an open instance holds back only the
        // finished state that the caption shows.
        EXPECT_EQ(r.frontend.text(), "~main") << c.name;
        EXPECT_EQ(r.rt.sockets.anyOpen(), c.serving) << c.name;
        EXPECT_EQ(r.frontend.captionLabel(),
                  c.serving ? "Zoq Application" : "Finished - [Zoq Application]")
            << c.name;
    }
}

TEST(EndOfMain, TheConsoleIsNotAskedForEnterWhileServing) {
    SocketRun r;
    // An open instance means that the end of `main` is not the end of the program, so no closing
    // prompt may be written yet.
    r.network.firstState = sockstate::Listening;
    r.run("function main()\n{\nwinsock a;\n}\n", true);
    EXPECT_EQ(r.console.written, "");
    EXPECT_FALSE(r.exitStatus);
}

TEST(HostLookup, ZoqHostAndIpAreLookedUpOnceAndKept) {
    SocketRun r;
    // Each of the two values is read twice, in mixed order. `zoq.vars` is taken before and after
    // those reads and has grown by 2 in between, which is the last number printed.
    r.run(
        withMain("newvar before = zoq.vars;\n"
                 "screenput zoq.host & \" \" & zoq.ip & \" \" & zoq.ip & \" \" & zoq.host;\n"
                 "screenput \" \" & (zoq.vars - before);\n"));
    EXPECT_EQ(r.frontend.text(), "box 10.1.2.3 10.1.2.3 box 2");
    EXPECT_EQ(r.network.lookups, 3) << "the host's name twice (host, ip), its address once";
    // The address was asked for once, under the name the network gave for the local host.
    EXPECT_EQ(r.network.asked, (std::vector<std::string>{"box"}));
}

TEST(HostLookup, FailuresAreToldInTheResult) {
    struct Case {
        const char* name;
        // The argument for GetIP(); an empty one means the local host.
        std::string hostName;
        // The name the network reports for the local host, which matters only when the field above
        // is empty.
        std::string asked;
        std::string host;
        std::string ip;
    };
    const Case cases[] = {
        {"the local host resolves", "", "box", "box", "10.1.2.3"},
        {"a name that does not resolve", "", "nowhere", "nowhere", "Unknown"},
        {"a name with blanks is trimmed", "  box ", "", "box", "10.1.2.3"},
        {"no host name", "", "", "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        SocketRun r;
        r.network.hostName = c.asked;
        EXPECT_EQ(GetIP(r.rt, c.hostName), c.ip) << c.name;
        // GetHostName() takes no name and can speak only for the local host, so `host` is compared
        // in these rows alone.
        if (c.hostName.empty()) {
            EXPECT_EQ(GetHostName(r.rt), c.host) << c.name;
        }
    }
}

// The two settings of the send backlog: a valid value counts, anything else keeps the default.
TEST(SocketLimits, ComeFromTheSettingsOrKeepTheirDefaults) {
    struct Case {
        const char* backlog;  // nullptr: not set
        const char* drain;
        size_t wantBacklog;
        int32_t wantDrain;
    };
    const size_t backlog = SocketLimits::kDefaultBacklog;
    const int32_t drain = SocketLimits::kDefaultDrainMilliseconds;
    // The backlog has to be a whole number from 1 to 1073741824, the drain time a number of
    // seconds from 0.1 to 3600, which is stored in milliseconds: `0.1` becomes 100. The row
    // `1073741825` and `3601` lies just above both ranges. Blanks are not trimmed, so ` 65536` and
    // `2 ` fall back to the defaults, as do `nan` and `inf`.
    const Case cases[] = {
        {nullptr, nullptr, backlog, drain},
        {"65536", "1", 65536, 1000},
        {"1", "0.1", 1, 100},
        {"1073741824", "3600", 1073741824, 3600000},
        {"0", "0", backlog, drain},
        {"1073741825", "3601", backlog, drain},
        {"1.5", "0.05", backlog, drain},
        {"-4", "-1", backlog, drain},
        {"4 MB", "ten", backlog, drain},
        {"", "", backlog, drain},
        {" 65536", "2 ", backlog, drain},
        {"nan", "inf", backlog, drain},
    };
    for (const Case& c : cases) {
        MemorySettings settings;
        // A null pointer leaves the key unset, which is a different case from the row that stores
        // an empty text.
        if (c.backlog) settings.setValue(kSendBacklogKey, c.backlog);
        if (c.drain) settings.setValue(kDrainTimeoutKey, c.drain);
        const SocketLimits limits = ReadSocketLimits(&settings);
        const std::string name =
            std::string(c.backlog ? c.backlog : "-") + " / " + (c.drain ? c.drain : "-");
        EXPECT_EQ(limits.backlog, c.wantBacklog) << name;
        EXPECT_EQ(limits.drainMilliseconds, c.wantDrain) << name;
    }
    // The settings may be missing altogether: a null pointer is accepted and gives the default.
    EXPECT_EQ(ReadSocketLimits(nullptr).backlog, backlog);
}

}  // namespace
}  // namespace zoq
