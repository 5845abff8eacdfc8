/*
 * Passes Qt's messages through one handler that drops them, holds them or writes them to the
 * developer log. captureQtMessages sets the mode and installs the handler; attachQtMessages later
 * supplies the Runtime and empties the held list. The shared sink is guarded by a mutex, and lines
 * from other threads are queued to the application's thread.
 */
#include "diagnostics/qt/QtMessages.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <mutex>
#include <vector>

#include "diagnostics/Reporter.h"

namespace zoq {

namespace {

// Once this many lines wait, later ones are dropped, so the earliest are kept.
constexpr size_t kHeldAtMost = 100;

// Qt's handler is a plain function, so what it needs is reachable from one place only.
struct MessageSink {
    std::mutex guard;
    bool devMode = false;
    // Only the address is kept, so the Runtime must outlive any message that may still arrive.
    Runtime* rt = nullptr;
    std::vector<std::string> held;
};

MessageSink& sink() {
    static MessageSink instance;
    return instance;
}

// On the thread of the application, with the sink's lock not held.
void writeToLog(const std::string& line) {
    MessageSink& s = sink();
    Runtime* rt = nullptr;
    {
        // The lock covers just the copy of the pointer. A Qt message raised during logging would
        // re-enter the handler, and locking this non-recursive mutex again would deadlock.
        std::lock_guard lock(s.guard);
        rt = s.rt;
    }
    if (rt) DebugLog(*rt, line);
}

bool onApplicationThread() {
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void handleMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
    MessageSink& s = sink();
    // Made before the mode is checked, since a fatal message needs it outside developer mode as
    // well.
    const std::string line = qtMessageLine(type, text);
    // Qt ends the process after a fatal message: that one says why, to stderr.
    if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", line.c_str());
    {
        std::lock_guard lock(s.guard);
        if (!s.devMode) return;
        if (!s.rt) {
            if (s.held.size() < kHeldAtMost) s.held.push_back(line);
            return;
        }
    }
    if (onApplicationThread()) {
        writeToLog(line);
    } else if (QCoreApplication* application = QCoreApplication::instance()) {
        // The lambda owns a copy of the line because it runs later, from the application's event
        // loop. With no application object, an attached sink drops the line.
        QMetaObject::invokeMethod(
            application, [line] { writeToLog(line); }, Qt::QueuedConnection);
    }
}

}  // namespace

std::string qtMessageLine(QtMsgType type, const QString& message) {
    const char* kind = type == QtDebugMsg      ? "debug"
                       : type == QtInfoMsg     ? "info"
                       : type == QtWarningMsg  ? "warning"
                       : type == QtCriticalMsg ? "critical"
                                               : "fatal";
    return std::string("Qt ") + kind + ": " + message.toStdString();
}

void captureQtMessages(bool devMode) {
    {
        std::lock_guard lock(sink().guard);
        // Set before the handler is installed, so that the first message already meets the right
        // mode.
        sink().devMode = devMode;
    }
    qInstallMessageHandler(handleMessage);
}

void attachQtMessages(Runtime& rt) {
    MessageSink& s = sink();
    std::vector<std::string> held;
    {
        std::lock_guard lock(s.guard);
        s.rt = &rt;
        // Leaves the sink's list empty and lets the loop below log without the lock.
        held.swap(s.held);
    }
    for (const std::string& line : held)
        DebugLog(rt, line);
}

}  // namespace zoq
