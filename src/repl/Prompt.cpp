#include "repl/Prompt.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "repl/EntryReader.h"
#include "repl/ReplSession.h"

namespace zoq {

namespace {

// The status of a shell's job ended by SIGINT.
const int kInterruptedStatus = 130;

// The signal handler's view of the session; set once by WatchInterrupts.
Runtime* watched = nullptr;
volatile std::sig_atomic_t entryRunning = 0;
volatile std::sig_atomic_t interruptSeen = 0;
// Written by the handler so that a statement waiting in the event loop wakes up and sees it.
int wakeWrite = -1;
int wakeRead = -1;

// Every body stops at its next statement and a waiting statement stops waiting; a second Ctrl-C
// while the entry has not stopped yet (one long statement) ends the session at once.
void onInterrupt(int) {
    if (entryRunning && interruptSeen) {
        const char message[] = "\nInterrupted again: the session ends\n";
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, message, sizeof message - 1);
        _exit(kInterruptedStatus);
    }
    interruptSeen = 1;
    if (entryRunning && watched) {
        std::atomic_ref<bool>(watched->FinishRequested).store(true, std::memory_order_relaxed);
        std::atomic_ref<bool>(watched->waitsInterrupted).store(true, std::memory_order_relaxed);
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &wake, 1);
    }
}

bool takeInterrupt() {
    const bool seen = interruptSeen != 0;
    interruptSeen = 0;
    return seen;
}

void runEntry(ReplSession& session, const std::string& entry, FILE* errors) {
    takeInterrupt();
    if (watched) watched->waitsInterrupted = false;
    entryRunning = 1;
    session.run(entry);
    entryRunning = 0;
    if (takeInterrupt()) std::fputs("Interrupted\n", errors);
}

}  // namespace

void WatchInterrupts(Runtime& rt) {
    watched = &rt;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a read at the prompt returns and the line is dropped
    sigaction(SIGINT, &action, nullptr);
}

int InterruptWakeDescriptor() {
    return wakeRead;
}

void DrainInterruptWakes() {
    char drained[64];
    while (::read(wakeRead, drained, sizeof drained) > 0) {
    }
}

bool InterruptPending() {
    return interruptSeen != 0;
}

bool RunPrompt(Runtime& rt, LineSource& source, FILE* out, FILE* errors) {
    ReplSession session(rt, out, errors);
    EntryReader reader;
    for (;;) {
        if (source.interactive() && reader.empty()) session.endOutputLine();
        std::optional<std::string> line = source.readLine(!reader.empty());
        if (!line) {
            if (!takeInterrupt()) break;
            std::fputs("\n", errors);
            reader.clear();
            continue;
        }
        reader.addLine(*line);
        if (!reader.complete()) continue;
        const std::string entry = reader.entry();
        source.remember(reader.typed());
        reader.clear();
        runEntry(session, entry, errors);
    }
    return session.anyFailed();
}

}  // namespace zoq
