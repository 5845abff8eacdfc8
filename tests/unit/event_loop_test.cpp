// The run's own event loop, the one a run waits in until Qt is loaded: watches fire while their
// descriptor is readable and they are enabled, timers repeat while the program waits and end a
// wait, posted work runs in the next round, and a hand-over moves every registration onto the
// other loop. The headless front end waits for its input on it without spinning.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "TestSeams.h"
#include "interpreter/OutputStatements.h"
#include "interpreter/Statement.h"
#include "terminal/EventLoop.h"
#include "terminal/HeadlessFrontend.h"
#include "variables/Variables.h"

using namespace zoq;
using Clock = std::chrono::steady_clock;

namespace {

// The steady clock never runs backwards, so a change of the system time during a test cannot spoil
// the measured span.
long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Adds the user and system time of the whole process, its threads included. Compared with the
// elapsed time it tells a wait that sleeps from one that spins.
long long cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000LL + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Owns both descriptors and closes them at the end of its scope. The tests hand it to threads by
// reference, because a copy would close the same descriptors again. The -1 start values let the
// destructor skip ends that were never opened.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe() {
        for (int fd : ends)
            if (fd >= 0) close(fd);
    }
    void send(const char* bytes) const {
        ASSERT_EQ(write(ends[1], bytes, strlen(bytes)), static_cast<ssize_t>(strlen(bytes)));
    }
    int readEnd() const { return ends[0]; }
};

// What a backend was asked, one line each.
class RecordingBackend : public LoopBackend {
  public:
    // The log is held by reference because the loop takes ownership of the backend at the
    // hand-over, while the test still has to read what was recorded.
    explicit RecordingBackend(std::vector<std::string>& log) : log_(log) {}
    void watch(int id, int fd, bool enabled) override {
        log_.push_back("watch " + std::to_string(id) + " fd " + std::to_string(fd) +
                       (enabled ? " on" : " off"));
    }
    void setEnabled(int id, bool enabled) override {
        log_.push_back("enable " + std::to_string(id) + (enabled ? " on" : " off"));
    }
    void remove(int id) override { log_.push_back("remove " + std::to_string(id)); }
    void repeat(int id, int milliseconds) override {
        log_.push_back("repeat " + std::to_string(id) + " every " + std::to_string(milliseconds));
    }
    // Runs the work at once instead of queueing it, so a test can see its effect as soon as the
    // hand-over returns.
    void post(std::function<void()> work) override {
        log_.push_back("post");
        work();
    }
    void processEvents() override { log_.push_back("process"); }
    void waitForEvents(int maxMilliseconds) override {
        log_.push_back("wait " + std::to_string(maxMilliseconds));
    }

  private:
    std::vector<std::string>& log_;
};

}  // namespace

TEST(EventLoop, WatchFiresWhileReadableAndEnabled) {
    EventLoop loop;
    Pipe pipe;
    int fired = 0;
    // The handler has to take the byte out of the pipe. Left there, it would keep the descriptor
    // readable and the watch would fire again in the next round.
    const int id = loop.watch(pipe.readEnd(), [&] {
        char byte;
        ASSERT_EQ(read(pipe.readEnd(), &byte, 1), 1);
        ++fired;
    });
    loop.processEvents();
    EXPECT_EQ(fired, 0);
    // The byte is sent from a second thread after the wait has normally begun, so the wait must be
    // woken by the descriptor and not find it ready.
    std::thread writer([&pipe] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        pipe.send("x");
    });
    const Clock::time_point start = Clock::now();
    loop.waitForEvents(5000);
    writer.join();
    EXPECT_EQ(fired, 1);
    // The bound is below the writer's 60 ms because its sleep may begin before the start time is
    // taken. The upper bound shows that the wait did not run to its 5000 ms limit.
    EXPECT_GE(millisecondsSince(start), 50);
    EXPECT_LT(millisecondsSince(start), 2000);

    // The byte stays unread while the watch is off. The wait must neither fire nor return early,
    // so it lasts about its full 80 ms; once enabled again, the watch finds the same byte in the
    // next round.
    loop.setEnabled(id, false);
    pipe.send("y");
    const Clock::time_point quiet = Clock::now();
    loop.waitForEvents(80);
    EXPECT_EQ(fired, 1);
    EXPECT_GE(millisecondsSince(quiet), 70);
    loop.setEnabled(id, true);
    loop.processEvents();
    EXPECT_EQ(fired, 2);

    // A watch that goes from inside its own handler fires no more.
    loop.remove(id);
    // This handler leaves its byte unread on purpose: the pipe is still readable in the second
    // round, so only the removal keeps the count at 3. Capturing the id by reference works because
    // the handler first runs after watch() has returned and set it.
    const int self = loop.watch(pipe.readEnd(), [&] {
        ++fired;
        loop.remove(self);
    });
    pipe.send("z");
    loop.processEvents();
    loop.processEvents();
    EXPECT_EQ(fired, 3);
}

TEST(EventLoop, TimersRepeatWhileWaitingAndEndAWait) {
    EventLoop loop;
    int ticks = 0;
    loop.repeat(20, [&] { ++ticks; });
    const Clock::time_point start = Clock::now();
    // The first tick, due after 20 ms, ends the wait long before its limit of 1000 ms.
    loop.waitForEvents(1000);
    EXPECT_EQ(ticks, 1);
    EXPECT_LT(millisecondsSince(start), 500);
    const long long cpuBefore = cpuMilliseconds();
    // In 220 ms a 20 ms timer is due 11 times. The range of 8 to 12 leaves room for late wake-ups
    // on a busy machine, and the processor time shows that the loop slept in between.
    while (millisecondsSince(start) < 220)
        loop.waitForEvents(50);
    EXPECT_GE(ticks, 8);
    EXPECT_LE(ticks, 12);
    EXPECT_LT(cpuMilliseconds() - cpuBefore, 60);
}

TEST(EventLoop, PostedWorkRunsInTheNextRoundAndEndsAWait) {
    EventLoop loop;
    std::vector<int> order;
    // The first piece of work posts a second one while it runs. That one must wait for the
    // following round, otherwise work that keeps posting itself would never let a round end.
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(2); });
    });
    EXPECT_TRUE(order.empty());
    const Clock::time_point start = Clock::now();
    // Work that is already queued must end the wait at once, although no descriptor or timer is
    // registered.
    loop.waitForEvents(5000);
    EXPECT_LT(millisecondsSince(start), 500);
    EXPECT_EQ(order, std::vector<int>{1});
    loop.processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(EventLoop, HandOverMovesEveryRegistrationAndTheWaiting) {
    EventLoop loop;
    Pipe pipe;
    int fired = 0;
    const int watch = loop.watch(pipe.readEnd(), [&] { ++fired; });
    // Switched off before the hand-over, so that the log can show the state moving along: the new
    // loop must receive the watch as "off".
    loop.setEnabled(watch, false);
    const int timer = loop.repeat(1000, [&] { ++fired; });
    bool posted = false;
    loop.post([&] { posted = true; });
    std::vector<std::string> log;
    // From here on the calls go to the backend and no longer to the loop's own waiting.
    // Registrations are replayed first, then the queued work, in the order that the expected log
    // fixes.
    loop.handOver(std::make_unique<RecordingBackend>(log));
    EXPECT_TRUE(loop.handedOver());
    EXPECT_TRUE(posted);
    loop.setEnabled(watch, true);
    loop.processEvents();
    loop.waitForEvents(30);
    // fire() is how another loop reports that an id is due, and it runs the handler registered
    // under it. The watch and the timer count once each; after the removal the same id does
    // nothing, which leaves 2.
    loop.fire(watch);
    loop.fire(timer);
    loop.remove(watch);
    loop.fire(watch);
    const std::string w = std::to_string(watch), t = std::to_string(timer);
    const std::string fd = std::to_string(pipe.readEnd());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "watch " + w + " fd " + fd + " off", "repeat " + t + " every 1000", "post",
                       "enable " + w + " on", "process", "wait 30", "remove " + w}));
    EXPECT_EQ(fired, 2);
}

// A line typed in two pieces: the input waits in poll() for both, using next to no processor
// time, and a timer of the loop keeps firing meanwhile.
TEST(EventLoop, HeadlessInputWaitsOnTheLoopWithoutSpinning) {
    Pipe pipe;
    // Descriptor 0 is replaced by the pipe for the whole process, so the old one is kept and put
    // back at the end for the tests that follow.
    const int savedStdin = dup(0);
    ASSERT_EQ(dup2(pipe.readEnd(), 0), 0);
    {
        // The inner block ends the runtime and front end while descriptor 0 is still the pipe.
        // Standard input is restored after they are gone.
        Runtime rt;
        test::ThrowingDialog dialog;
        HeadlessFrontend frontend(rt);
        test::wireRuntime(rt, frontend, dialog);
        rt.CurrentPid = 1;
        CreateVariable(rt, "a", "", "main", 1, false);
        int ticks = 0;
        rt.events.repeat(20, [&] { ++ticks; });
        // The first piece has no line end, so the input must go on waiting for the second at about
        // 200 ms. That one also carries the start of a further line, which must not end up in the
        // variable.
        std::thread writer([&pipe] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pipe.send("hel");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pipe.send("lo\r\nnext\n");
        });
        const Clock::time_point start = Clock::now();
        const long long cpuBefore = cpuMilliseconds();
        // The statement is run without the scanner, so the test itself sets the program text and
        // the length of the body.
        rt.CurrentText = "screenin a;";
        BodyRun body;
        body.Length = static_cast<int32_t>(rt.CurrentText.size());
        ScreeninStatement(rt, body);
        writer.join();
        EXPECT_GE(millisecondsSince(start), 190);
        EXPECT_LT(cpuMilliseconds() - cpuBefore, 60);
        // About ten ticks fit into the 200 ms; half of them are enough to show that the timer was
        // served during the input.
        EXPECT_GE(ticks, 5);
        // The two pieces are joined and the CR LF is dropped.
        EXPECT_EQ(GetVariableValue(rt, "a"), "hello");
        EXPECT_TRUE(frontend.isLocked());
    }
    dup2(savedStdin, 0);
    close(savedStdin);
}
