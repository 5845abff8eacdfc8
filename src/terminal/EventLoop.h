// The event loop of a run: the descriptors it watches (stdin, the end signals' pipe, the prompt's
// interrupt pipe), its timers and the work posted to it for the next round. A run starts on a
// loop of its own that waits in poll(), so that a program that never needs Qt never loads it.
// When a part of the host that needs Qt's loop arrives (the window, the network), every watch,
// timer and posted piece of work moves onto Qt's loop through a backend, and from then on the
// waiting goes through Qt, where the sockets' events arrive as well.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace zoq {

// Another loop that takes over the watching and the waiting: Qt's. It tells the loop what became
// due through EventLoop::fire.
class LoopBackend {
  public:
    virtual ~LoopBackend() = default;
    virtual void watch(int id, int fd, bool enabled) = 0;
    virtual void setEnabled(int id, bool enabled) = 0;
    virtual void remove(int id) = 0;
    virtual void repeat(int id, int milliseconds) = 0;
    virtual void post(std::function<void()> work) = 0;
    virtual void processEvents() = 0;
    virtual void waitForEvents(int maxMilliseconds) = 0;
};

class EventLoop {
  public:
    using Handler = std::function<void()>;

    // Calls `onReadable` whenever `fd` has something to read (or its end), while enabled.
    int watch(int fd, Handler onReadable);
    void setEnabled(int id, bool enabled);
    void remove(int id);
    // Calls `onTimeout` every `milliseconds` while the program waits.
    int repeat(int milliseconds, Handler onTimeout);
    // Runs `work` in the next round of the loop.
    void post(Handler work);

    // Handles what is due without waiting.
    void processEvents();
    // Waits until something has been handled or maxMilliseconds have passed.
    void waitForEvents(int maxMilliseconds);

    // From now on the backend watches and waits; everything registered so far moves to it.
    void handOver(std::unique_ptr<LoopBackend> backend);
    bool handedOver() const { return backend_ != nullptr; }
    // The backend's way in: the watch or timer `id` is due.
    void fire(int id);

  private:
    using Clock = std::chrono::steady_clock;
    struct Source {
        int fd = -1;  // a watch; -1 for a timer
        bool enabled = true;
        int period = 0;
        Clock::time_point due;
        Handler handler;
    };

    bool runPosted();
    void pollOnce(int timeoutMilliseconds);
    void fireDueTimers();
    int millisecondsToNextTimer(int limit) const;

    std::map<int, Source> sources_;
    std::deque<Handler> posted_;
    std::unique_ptr<LoopBackend> backend_;
    int nextId_ = 1;
};

}  // namespace zoq
