/*
 * Ties integer ids to Qt notifiers and timers whose signals report back through loop_.fire.
 * context_ is both their parent and the receiver of their signals, so they and any posted work
 * still pending end with it.
 */
#include "terminal/qt/QtLoop.h"

#include <QCoreApplication>

namespace zoq {

QtLoopBackend::~QtLoopBackend() = default;

// The id must be free: an overwritten entry would live on under context_ and keep firing.
void QtLoopBackend::watch(int id, int fd, bool enabled) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &context_);
    notifier->setEnabled(enabled);
    QObject::connect(notifier, &QSocketNotifier::activated, &context_,
                     [this, id] { loop_.fire(id); });
    sources_[id] = notifier;
}

void QtLoopBackend::setEnabled(int id, bool enabled) {
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    // Applies to notifiers only; the cast gives null for a timer, which keeps running.
    if (auto* notifier = qobject_cast<QSocketNotifier*>(it->second)) notifier->setEnabled(enabled);
}

// A source may go from inside its own signal: it is deleted once that has returned.
void QtLoopBackend::remove(int id) {
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    // deleteLater leaves the object alive until the event loop gets to it, so it is silenced now.
    if (auto* notifier = qobject_cast<QSocketNotifier*>(it->second)) notifier->setEnabled(false);
    if (auto* timer = qobject_cast<QTimer*>(it->second)) timer->stop();
    it->second->deleteLater();
    sources_.erase(it);
}

void QtLoopBackend::repeat(int id, int milliseconds) {
    auto* timer = new QTimer(&context_);
    QObject::connect(timer, &QTimer::timeout, &context_, [this, id] { loop_.fire(id); });
    timer->start(milliseconds);
    sources_[id] = timer;
}

void QtLoopBackend::post(std::function<void()> work) {
    QTimer::singleShot(0, &context_, std::move(work));
}

void QtLoopBackend::processEvents() {
    QCoreApplication::processEvents();
}

void QtLoopBackend::waitForEvents(int maxMilliseconds) {
    if (maxMilliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    // The timer needs no slot: its event alone wakes the wait below, which could otherwise block
    // indefinitely.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(maxMilliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace zoq
