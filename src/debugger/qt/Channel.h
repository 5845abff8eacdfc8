// The debug adapter's streams. The protocol runs on the descriptors the client gave, read by a
// thread of its own, so that a request reaches the adapter while the program computes or waits;
// the requests the program's thread must answer wait in a queue. The program's stdout and stderr
// are pipes, read by a second thread, whose bytes become output events. Neither thread touches
// the runtime or anything of Qt but its JSON classes.
#pragma once

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "lsp/qt/Transport.h"

namespace zoq::dap {

// Bytes as the editor shows them: UTF-8 where they are valid UTF-8, each other byte as the
// character of its code (Latin-1); a sequence cut at the end of a chunk waits for the next.
class OutputText {
  public:
    QString take(const std::string& bytes, bool last);

  private:
    std::string held_;
};

class Channel {
  public:
    Channel(int in, int out);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Any thread. The message gets its seq.
    void send(QJsonObject message);
    void event(const QString& name, const QJsonObject& body = QJsonObject());
    void respond(const QJsonObject& request, const QJsonObject& body = QJsonObject());
    void fail(const QJsonObject& request, const QString& message);
    // Words of the adapter itself for the user (the console category).
    void say(const QString& text);

    // Starts the reader. direct handles a request on the reader's thread (true: done with it);
    // queued is told after a request was queued.
    void startReading(std::function<bool(const QJsonObject&)> direct, std::function<void()> queued);
    // The next queued request; with wait, waits at most timeout milliseconds (-1: for ever).
    // Nothing when none came (or the input has ended and the queue is empty).
    std::optional<QJsonObject> next(bool wait, int timeoutMilliseconds = -1);
    bool inputEnded() const { return inputEnded_.load(); }

    // From now on stdout and stderr are pipes whose bytes become output events.
    bool captureOutput();
    // The program's thread: what the pipes hold now goes out, before a stop is told.
    void drainOutput();
    // The end of the program: stdout and stderr go nowhere, the rest of the pipes goes out.
    void closeOutput();

  private:
    void readRequests();
    void forwardOutput();
    bool drainOnce(int fd, OutputText& text, const char* category);

    lsp::Transport reader_;
    lsp::Transport writer_;
    std::mutex writeMutex_;
    std::atomic<long long> seq_{1};
    std::function<bool(const QJsonObject&)> direct_;
    std::function<void()> queued_;
    std::thread readerThread_;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<QJsonObject> queue_;
    std::atomic<bool> inputEnded_{false};

    int stdoutPipe_ = -1;
    int stderrPipe_ = -1;
    int stopPipe_[2] = {-1, -1};
    OutputText stdoutText_;
    OutputText stderrText_;
    std::mutex outputMutex_;
    std::thread outputThread_;
};

}  // namespace zoq::dap
