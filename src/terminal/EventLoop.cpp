#include "terminal/EventLoop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace zoq {

int EventLoop::watch(int fd, Handler onReadable) {
    const int id = nextId_++;
    Source& source = sources_[id];
    source.fd = fd;
    source.handler = std::move(onReadable);
    if (backend_) backend_->watch(id, fd, true);
    return id;
}

void EventLoop::setEnabled(int id, bool enabled) {
    auto it = sources_.find(id);
    if (it == sources_.end() || it->second.enabled == enabled) return;
    it->second.enabled = enabled;
    if (backend_) backend_->setEnabled(id, enabled);
}

void EventLoop::remove(int id) {
    if (sources_.erase(id) && backend_) backend_->remove(id);
}

int EventLoop::repeat(int milliseconds, Handler onTimeout) {
    const int id = nextId_++;
    Source& source = sources_[id];
    source.period = std::max(milliseconds, 0);
    source.due = Clock::now() + std::chrono::milliseconds(source.period);
    source.handler = std::move(onTimeout);
    if (backend_) backend_->repeat(id, source.period);
    return id;
}

void EventLoop::post(Handler work) {
    if (backend_) {
        backend_->post(std::move(work));
    } else {
        posted_.push_back(std::move(work));
    }
}

void EventLoop::processEvents() {
    if (backend_) {
        backend_->processEvents();
        return;
    }
    runPosted();
    if (!backend_) pollOnce(0);
}

void EventLoop::waitForEvents(int maxMilliseconds) {
    if (backend_) {
        backend_->waitForEvents(maxMilliseconds);
        return;
    }
    // Work that was posted is an event handled: what else is ready is served without waiting.
    const bool ran = runPosted();
    if (backend_) return;
    pollOnce(ran || maxMilliseconds <= 0 ? 0 : millisecondsToNextTimer(maxMilliseconds));
}

void EventLoop::handOver(std::unique_ptr<LoopBackend> backend) {
    if (backend_ || !backend) return;
    for (const auto& [id, source] : sources_) {
        if (source.fd >= 0) {
            backend->watch(id, source.fd, source.enabled);
        } else {
            backend->repeat(id, source.period);
        }
    }
    while (!posted_.empty()) {
        backend->post(std::move(posted_.front()));
        posted_.pop_front();
    }
    backend_ = std::move(backend);
}

// The handler may remove its own source, or any other: it runs from a copy.
void EventLoop::fire(int id) {
    auto it = sources_.find(id);
    if (it == sources_.end() || !it->second.enabled) return;
    const Handler handler = it->second.handler;
    handler();
}

// What is posted while the posted work runs waits for the next round.
bool EventLoop::runPosted() {
    if (posted_.empty()) return false;
    std::deque<Handler> now;
    now.swap(posted_);
    for (Handler& work : now) {
        const Handler running = std::move(work);
        work = nullptr;
        running();
        // A piece of work that started Qt has moved the rest onto its loop.
        if (backend_) {
            for (Handler& later : now)
                if (later) backend_->post(std::move(later));
            break;
        }
    }
    return true;
}

int EventLoop::millisecondsToNextTimer(int limit) const {
    const Clock::time_point now = Clock::now();
    int wait = limit;
    for (const auto& [id, source] : sources_) {
        if (source.fd >= 0 || !source.enabled) continue;
        // Rounded up: a wait that ends before the timer is due would fire nothing.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(source.due - now).count();
        wait = static_cast<int>(std::clamp<long long>(left, 0, wait));
    }
    return wait;
}

// One poll over the enabled watches, then the timers that are due. A descriptor the loop can no
// longer poll (closed behind its back) stops being watched instead of waking every round. A run
// watches a few descriptors and polls with every character it types: they are listed on the stack.
void EventLoop::pollOnce(int timeoutMilliseconds) {
    constexpr size_t kOnStack = 8;
    pollfd fewFds[kOnStack];
    int fewIds[kOnStack];
    std::vector<pollfd> manyFds;
    std::vector<int> manyIds;
    size_t count = 0;
    for (const auto& [id, source] : sources_)
        count += source.fd >= 0 && source.enabled ? 1 : 0;
    if (count > kOnStack) {
        manyFds.resize(count);
        manyIds.resize(count);
    }
    pollfd* fds = count > kOnStack ? manyFds.data() : fewFds;
    int* ids = count > kOnStack ? manyIds.data() : fewIds;
    size_t n = 0;
    for (const auto& [id, source] : sources_) {
        if (source.fd < 0 || !source.enabled) continue;
        fds[n] = {source.fd, POLLIN, 0};
        ids[n++] = id;
    }
    int ready = ::poll(fds, n, timeoutMilliseconds);
    if (ready < 0 && errno == EINTR) ready = ::poll(fds, n, 0);
    for (size_t i = 0; ready > 0 && i < n; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].revents & POLLNVAL) {
            setEnabled(ids[i], false);
            continue;
        }
        fire(ids[i]);
        if (backend_) return;
    }
    fireDueTimers();
}

void EventLoop::fireDueTimers() {
    const Clock::time_point now = Clock::now();
    std::vector<int> due;
    for (auto& [id, source] : sources_) {
        if (source.fd >= 0 || !source.enabled || source.due > now) continue;
        source.due = now + std::chrono::milliseconds(source.period);
        due.push_back(id);
    }
    for (int id : due) {
        fire(id);
        if (backend_) break;
    }
}

}  // namespace zoq
