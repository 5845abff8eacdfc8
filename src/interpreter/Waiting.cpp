#include "interpreter/Waiting.h"

#include <chrono>
#include <cmath>

#include "interpreter/OutputStatements.h"
#include "terminal/Frontend.h"
#include "variables/Value.h"

namespace zoq {

namespace {

using Clock = std::chrono::steady_clock;

// A wait without a deadline of its own still wakes up now and then to look at its condition.
constexpr int kIdleRoundMilliseconds = 60000;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Rounded up, so that the last round does not wake a little early and spin.
int roundMilliseconds(double seconds) {
    double ms = std::ceil(seconds * 1000.0);
    return ms > kIdleRoundMilliseconds ? kIdleRoundMilliseconds : static_cast<int>(ms);
}

}  // namespace

void PauseSeconds(Runtime& rt, double seconds) {
    if (!(seconds > 0)) return;
    const Clock::time_point start = Clock::now();
    rt.frontend->processEvents();
    for (double left = seconds - secondsSince(start); left > 0 && !rt.waitsInterrupted;
         left = seconds - secondsSince(start)) {
        rt.frontend->waitForEvents(roundMilliseconds(left));
    }
}

void Pause(Runtime& rt, const std::string& seconds) {
    PauseSeconds(rt, NumericValue(seconds));
}

void WaitUntil(Runtime& rt, const std::function<bool()>& done) {
    rt.frontend->processEvents();
    while (!done() && !rt.waitsInterrupted)
        rt.frontend->waitForEvents(kIdleRoundMilliseconds);
}

}  // namespace zoq
