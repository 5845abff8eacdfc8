#include "startup/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/EndRequest.h"

namespace zoq {

namespace {

int wakeUp[2] = {-1, -1};  // the self-pipe: the handler writes, the event loop reads

// A program that cannot get to its next statement (stuck in a system call) is ended by the alarm.
constexpr unsigned kSecondsToEnd = 5;

void onEndSignal(int signal) {
    RequestEnd(128 + signal);
    alarm(kSecondsToEnd);
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
}

// A signal the program was started with ignored (nohup, a background job) stays ignored.
void catchSignal(int signal) {
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installEndSignals(Runtime& rt) {
    std::signal(SIGPIPE, SIG_IGN);
    if (wakeUp[0] >= 0 || pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return;
    rt.events.watch(wakeUp[0], [&rt] {
        char drained[16];
        while (::read(wakeUp[0], drained, sizeof drained) > 0) {
        }
        EndIfRequested(rt);
    });
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        catchSignal(signal);
}

}  // namespace zoq
