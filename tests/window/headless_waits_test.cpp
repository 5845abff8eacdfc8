// The waiting statements on the headless front end once the run's loop is Qt's (as it is when a
// socket has been declared): a pause lasts its time and serves Qt's events meanwhile, an input
// blocks on a pipe for stdin until its line arrives or an event cancels it, and none of them spins:
// each uses next to no processor time while it waits.
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>

#include "Runtime.h"
#include "interpreter/OutputStatements.h"
#include "startup/qt/QtOnDemand.h"
#include "terminal/HeadlessFrontend.h"
#include "variables/Variables.h"

using namespace zoq;

namespace {

// Processor time (user and system) used by this process so far, in milliseconds.
qint64 cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A runtime on a fresh headless front end whose stdin is the read end of a new pipe.
struct PipedRun {
    Runtime rt;
    std::unique_ptr<Frontend> frontend;
    int writeEnd = -1;
    bool closed = false;

    PipedRun() {
        int ends[2];
        if (pipe(ends) != 0) qFatal("pipe");
        dup2(ends[0], 0);
        ::close(ends[0]);
        writeEnd = ends[1];
        std::string error;
        if (!StartQt(rt, error)) qFatal("no Qt part: %s", error.c_str());
        frontend = std::make_unique<HeadlessFrontend>(rt);
        frontend->setCloseHandler([this] { closed = true; });
        rt.frontend = frontend.get();
        rt.typeDelay = 0;
        rt.CurrentPid = 1;
        CreateVariable(rt, "a", "", "main", 1, false);
    }
    ~PipedRun() { closeInput(); }

    void send(const std::string& bytes) {
        if (::write(writeEnd, bytes.data(), bytes.size()) < 0) qFatal("write");
    }
    void closeInput() {
        if (writeEnd >= 0) ::close(writeEnd);
        writeEnd = -1;
    }
    // Runs one statement as the scanner would, from the start of the text.
    void run(StatementHandler handler, const std::string& text) {
        rt.CurrentText = text;
        BodyRun body;
        body.Length = static_cast<int32_t>(text.size());
        handler(rt, body);
    }
};

}  // namespace

class HeadlessWaitsTest : public QObject {
    Q_OBJECT

  private slots:
    void pauseLastsItsTimeAndServesEvents() {
        PipedRun r;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(20);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuBefore = cpuMilliseconds();
        Pause(r.rt, "0.2");
        QVERIFY(clock.elapsed() >= 200);
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY(cpuMilliseconds() - cpuBefore < 60);
    }

    void pauseOfNothingReturnsAtOnce() {
        PipedRun r;
        for (const char* seconds : {"0", "-1", "abc", ""}) {
            QElapsedTimer clock;
            clock.start();
            Pause(r.rt, seconds);
            QVERIFY2(clock.elapsed() < 20, seconds);
        }
    }

    void inputBlocksUntilItsLineArrives() {
        PipedRun r;
        QTimer::singleShot(150, [&r] { r.send("hel"); });
        QTimer::singleShot(250, [&r] { r.send("lo\r\nnext\n"); });
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuBefore = cpuMilliseconds();
        r.run(ScreeninStatement, "screenin a;");
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(cpuMilliseconds() - cpuBefore < 60);
        QCOMPARE(GetVariableValue(r.rt, "a"), std::string("hello"));
        QCOMPARE(r.frontend->text(), std::string("hello"));
        QVERIFY(r.frontend->isLocked());
        r.run(GetchStatement, "getch a;");
        QCOMPARE(GetVariableValue(r.rt, "a"), std::string("n"));
        QVERIFY(!r.rt.SingleKeyMode);
    }

    void cancelInputFromAnEventEndsTheWait() {
        PipedRun r;
        QTimer::singleShot(100, [&r] { r.rt.cancelInput = true; });
        QElapsedTimer clock;
        clock.start();
        r.run(ScreenpassStatement, "screenpass a;");
        QVERIFY(clock.elapsed() >= 100);
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(GetVariableValue(r.rt, "a"), std::string());
        QVERIFY(!r.rt.cancelInput);
        QVERIFY(r.frontend->isLocked());
        r.send("late\n");
        r.run(ScreenpassStatement, "screenpass a;");
        QCOMPARE(GetVariableValue(r.rt, "a"), std::string("late"));
        QCOMPARE(r.frontend->text(), std::string("****"));
    }

    void endOfInputClosesAndPakGoesOn() {
        PipedRun r;
        r.send("\n");
        r.run(PakStatement, "pak;");
        QVERIFY(!r.rt.WaitingForKey);
        QTimer::singleShot(50, [&r] { r.closeInput(); });
        r.run(PakStatement, "pak;");
        QVERIFY(!r.rt.WaitingForKey);
        QVERIFY(!r.closed);
        r.run(ScreeninStatement, "screenin a;");
        QVERIFY(r.closed);
        QVERIFY(r.frontend->isLocked());
    }
};

QTEST_GUILESS_MAIN(HeadlessWaitsTest)
#include "headless_waits_test.moc"
