// What every fuzz target shares: a runtime wired to the core's test seams (an error dialog and an
// end of program that throw, a terminal kept in memory) and a budget of statements and time per
// run; the run itself happens on the large stack (Driver.cpp). A run that reports an error, ends
// the program or spends its budget is an ordinary outcome; anything else that escapes (a crash, a
// sanitizer report, another exception, a hang past libFuzzer's own timeout) is a finding.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime.h"
#include "Scratch.h"
#include "TestSeams.h"
#include "host/MemoryLimit.h"
#include "host/Settings.h"

namespace zoq::fuzz {

// Thrown when a run has spent its budget; no handler of the core catches it.
struct BudgetSpent {};

inline constexpr int64_t kStatementBudget = 4000;
// Memory a run may hold beyond what is in use when it starts; past it a script's growth ends in
// the host's own "Out of memory" report, as it does under `zoq run --max-memory`.
inline constexpr size_t kMemoryBudget = size_t{256} << 20;
inline constexpr auto kTimeBudget = std::chrono::milliseconds(250);

// A terminal nobody types into: a statement that would wait for the user ends the run.
class FuzzFrontend : public test::MemoryFrontend {
  public:
    void waitForEvents(int) override { throw BudgetSpent{}; }
};

struct Harness {
    Harness() {
        test::wireRuntime(rt, frontend, dialog);
        rt.settings = &settings;
        // Scripts that build their paths from the command line work in the scratch folder. No
        // host services are wired: open, web, wav and the CD tray do nothing.
        rt.commandLine = ScratchFolder();
        const auto deadline = std::chrono::steady_clock::now() + kTimeBudget;
        rt.beforeStatement = [this, deadline] {
            if (--statementsLeft < 0) throw BudgetSpent{};
            if (statementsLeft % 128 == 0 && std::chrono::steady_clock::now() > deadline)
                throw BudgetSpent{};
        };
    }
    Runtime rt;
    FuzzFrontend frontend;
    test::ThrowingDialog dialog;
    MemorySettings settings;
    int64_t statementsLeft = kStatementBudget;
};

// Runs body(harness); every ordinary way a run ends is caught here.
template <typename Body>
void runWithin(Body body) {
    Harness harness;
    try {
        body(harness);
    } catch (const test::DialogShown& shown) {
        if (std::getenv("ZOQ_FUZZ_SHOW"))
            std::fprintf(stderr, "%s: %s\n", shown.content.kind.c_str(),
                         shown.content.message.c_str());
    } catch (const test::ProgramEnded&) {
    } catch (const BudgetSpent&) {
    }
    // ZOQ_FUZZ_SHOW=1: what the run left on the terminal, to see what an input does.
    if (std::getenv("ZOQ_FUZZ_SHOW")) std::fprintf(stderr, "%s\n", harness.frontend.text().c_str());
}

// The same within the memory budget.
template <typename Body>
void runBounded(Body body) {
    SetMemoryLimit(MemoryInUse() + kMemoryBudget);
    runWithin(body);
    SetMemoryLimit(0);
}

inline std::string bytesOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace zoq::fuzz
