// The run's event loop on Qt's: each watch a socket notifier, each timer a QTimer, posted work a
// zero-time single shot, and waiting Qt's own, where the sockets' and the window's events arrive.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>

#include "terminal/EventLoop.h"

namespace zoq {

class QtLoopBackend : public LoopBackend {
  public:
    explicit QtLoopBackend(EventLoop& loop) : loop_(loop) {}
    ~QtLoopBackend() override;

    void watch(int id, int fd, bool enabled) override;
    void setEnabled(int id, bool enabled) override;
    void remove(int id) override;
    void repeat(int id, int milliseconds) override;
    void post(std::function<void()> work) override;
    void processEvents() override;
    void waitForEvents(int maxMilliseconds) override;

  private:
    EventLoop& loop_;
    QObject context_;
    std::map<int, QObject*> sources_;  // notifiers and timers, children of context_
};

}  // namespace zoq
