// The debugger's engine on real runs: where each kind of step lands in recursive calls, a stop
// at an error before its handler, and evaluations that leave the run as it was.
#include "debugger/Debugger.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_harness.h"

namespace zoq {
namespace {

using testing::crlf;
using testing::ScriptRun;

// Answers each stop with the next scripted action and records where the stop was.
class ScriptedClient : public DebugClient {
  public:
    struct Stop {
        StopReason reason;
        std::string where;  // "function:line" of the innermost frame
        size_t depth;
    };
    explicit ScriptedClient(Debugger& d) : d_(d) {}
    void stopped(const StopInfo& info) override {
        const std::vector<FrameView> frames = d_.frames();
        stops.push_back({info.reason, frames[0].function + ":" + std::to_string(frames[0].line),
                         frames.size()});
        infos.push_back(info);
        if (actions.empty()) return d_.resume(StepMode::None);
        auto action = actions.front();
        actions.erase(actions.begin());
        d_.resume(action(d_));
    }
    void serveRunning() override {}
    void output(const std::string& text) override { said += text; }

    std::vector<std::function<StepMode(Debugger&)>> actions;
    std::vector<Stop> stops;
    std::vector<StopInfo> infos;
    std::string said;

  private:
    Debugger& d_;
};

struct DebuggedRun {
    ScriptRun run;
    Debugger debugger;
    ScriptedClient client{debugger};

    const std::string& go(const std::string& script, std::vector<int32_t> lines) {
        debugger.load(crlf(script));
        std::vector<BreakpointRequest> requests;
        for (int32_t line : lines)
            requests.push_back(BreakpointRequest{line, {}, {}, {}});
        debugger.setBreakpoints(requests);
        debugger.setClient(&client);
        debugger.attach(run.rt);
        return run.run(script);
    }
};

StepMode step(StepMode mode) {
    return mode;
}

const char* const kRecursion =
    "function down(n)\n"   // 1
    "{\n"                  // 2
    "    if n > 0 then\n"  // 3
    "        down(n - 1);\n"
    "    endif\n"
    "    screenput n;\n"  // 6
    "}\n"
    "function main()\n"
    "{\n"
    "    down(2);\n"  // 10
    "    screenput \"!\";\n"
    "}\n";

TEST(Debugger, StepsLandWhereTheirKindSays) {
    const struct {
        const char* name;
        StepMode mode;
        std::vector<std::string> after;  // the stops after the breakpoint's first one
    } cases[] = {
        // Over the recursive call: the next statement of the same call.
        {"next", StepMode::Over, {"down:5"}},
        // Into it: the first statement of the inner call.
        {"step in", StepMode::In, {"down:3"}},
        // Out of the call: the caller's next statement, in main.
        {"step out", StepMode::Out, {"main:11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DebuggedRun d;
        // Stopped at the call in the outermost down (n = 2): one step of the case's kind; the
        // breakpoint is taken away so that only the step stops.
        d.client.actions.push_back([&](Debugger& dbg) {
            dbg.setBreakpoints({});
            return step(c.mode);
        });
        d.client.actions.push_back([](Debugger&) { return StepMode::None; });
        EXPECT_EQ(d.go(kRecursion, {4}), "012!");
        ASSERT_EQ(d.client.stops.size(), 1 + c.after.size());
        EXPECT_EQ(d.client.stops[0].where, "down:4");
        EXPECT_EQ(d.client.stops[0].depth, 2u);
        for (size_t k = 0; k < c.after.size(); ++k) {
            EXPECT_EQ(d.client.stops[k + 1].where, c.after[k]);
            EXPECT_EQ(d.client.stops[k + 1].reason, StopReason::Step);
        }
    }
}

const char* const kHandled =
    "function error(type, text, proc, char)\n"
    "{\n"
    "    screenput \"[handled \" & type & \"]\";\n"
    "}\n"
    "function main()\n"
    "{\n"
    "    newvar x = 1;\n"
    "    screenput \"a\";\n"  // 8
    "    x = 1 / 0;\n"        // 9
    "    screenput \"b\";\n"
    "}\n";

TEST(Debugger, EvaluationsLeaveTheRunAsItWas) {
    DebuggedRun d;
    std::vector<Evaluation> seen;
    d.client.actions.push_back([&](Debugger& dbg) {
        seen.push_back(dbg.evaluate(0, "nosuch + 1", EvalContext::Watch));
        seen.push_back(dbg.evaluate(0, "x * 10", EvalContext::Watch));
        seen.push_back(dbg.evaluate(0, "newvar y = x + 1;", EvalContext::Repl));
        seen.push_back(dbg.evaluate(0, "y", EvalContext::Watch));
        seen.push_back(dbg.evaluate(0, "1 / 0", EvalContext::Repl));
        return StepMode::None;
    });
    // The evaluations' errors reach neither the handler nor the dialog; the run's own does.
    EXPECT_EQ(d.go(kHandled, {8}), "a[handled RPN Error]");
    EXPECT_FALSE(d.run.error.has_value());
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen[0].ok);
    EXPECT_NE(seen[0].error.find("nosuch"), std::string::npos);
    EXPECT_EQ(seen[1].value, "10");
    EXPECT_TRUE(seen[2].ok);
    EXPECT_EQ(seen[3].value, "2");
    EXPECT_FALSE(seen[4].ok);
}

TEST(Debugger, EveryErrorStopsBeforeItsHandler) {
    DebuggedRun d;
    std::string textAtStop;
    d.client.actions.push_back([&](Debugger&) {
        textAtStop = d.run.frontend.text();
        return StepMode::In;
    });
    d.debugger.setExceptionFilters(true, false);
    EXPECT_EQ(d.go(kHandled, {}), "a[handled RPN Error]");
    EXPECT_EQ(textAtStop, "a");
    ASSERT_GE(d.client.stops.size(), 2u);
    EXPECT_EQ(d.client.stops[0].reason, StopReason::Exception);
    EXPECT_EQ(d.client.stops[0].where, "main:9");
    EXPECT_TRUE(d.client.infos[0].handled);
    // A step from there goes into the handler, a call of its own above main.
    EXPECT_EQ(d.client.stops[1].where, "error:3");
    EXPECT_EQ(d.client.stops[1].depth, 2u);
}

TEST(Debugger, HitConditionsCount) {
    const struct {
        const char* condition;
        int64_t hits;
        bool holds;
    } cases[] = {{"3", 3, true},    {"3", 4, false},   {"== 3", 3, true},  {">= 2", 5, true},
                 {"> 5", 5, false}, {"< 2", 1, true},  {"<= 1", 2, false}, {"% 2", 4, true},
                 {"% 2", 3, false}, {"% 0", 3, false}, {"x", 1, false},    {"", 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(HitConditionHolds(c.condition, c.hits), c.holds)
            << c.condition << " at " << c.hits;
    }
}

}  // namespace
}  // namespace zoq
