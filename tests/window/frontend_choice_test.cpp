// Choosing the front end: a display is there when the Qt platform is named or the X display
// accepts a connection; the window is used when a display is there and headless otherwise, as
// ZOQ_FRONTEND and the run's flags ask; a `dos` program always gets the console.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "ChildProcess.h"
#include "diagnostics/qt/ErrorDialogWindow.h"
#include "startup/DisplayProbe.h"
#include "startup/qt/FrontendChoice.h"
#include "startup/qt/QtOnDemand.h"
#include "terminal/HeadlessFrontend.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

namespace {

// A listening socket in the abstract namespace where an X server of that number would be.
class FakeXServer {
  public:
    // The address starts zeroed and the name is copied from index 1, so the first byte stays zero,
    // which is how Linux marks an abstract name. No file appears in /tmp.
    explicit FakeXServer(int number) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        // An abstract name is as long as the address length says, so only the leading zero and the
        // path are counted. Passing the full structure size would make the trailing zeros part of
        // the name, and clients would not find it.
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        // Nothing ever accepts: a connection succeeds as soon as it is queued. Queued ones are
        // never taken off, so the backlog limits how many probes one server can answer.
        listening_ =
            bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd_, 4) == 0;
    }
    // Closing the socket frees the abstract name at once, which lets the tests see the display
    // vanish at the end of a block.
    ~FakeXServer() { close(fd_); }
    bool listening() const { return listening_; }

  private:
    int fd_ = -1;
    bool listening_ = false;
};

int unusedDisplayNumber() {
    // Gives 5000 to 7999, far above usual display numbers, and the same number throughout one
    // process. Process 12345 gets 5345.
    return 5000 + static_cast<int>(getpid() % 3000);
}

// What startApplication makes in a fresh process with this environment, and what it says.
QPair<QByteArray, QByteArray> applicationInChild(const QString& request,
                                                 const QMap<QString, QString>& variables) {
    // Starts empty instead of copying the parent's environment, so the child sees a DISPLAY or
    // QT_QPA_PLATFORM only if the case passes one.
    QProcessEnvironment environment;
    environment.insert(kScenarioVariable, request);
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        environment.insert(it.key(), it.value());
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    // Runs this same executable; the scenario variable makes its main call childCreatesApplication
    // instead of the tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    // After ten seconds the output so far is returned, and the comparison in the caller fails.
    child.waitForFinished(10000);
    return {child.readAllStandardOutput(), child.readAllStandardError()};
}

int childCreatesApplication(const QByteArray& request, int argc, char** argv) {
    const FrontendRequest asked = request == "window"     ? FrontendRequest::Window
                                  : request == "headless" ? FrontendRequest::Headless
                                                          : FrontendRequest::Default;
    (void)argc;
    PrepareQt(argv[0], false);
    Runtime rt;
    const bool window = startApplication(rt, asked);
    // A headless run has no Qt application at all; the window's has its own, and its loop.
    const QCoreApplication* application = QCoreApplication::instance();
    // Three signs must agree for a window: the returned flag, a QApplication rather than a plain
    // QCoreApplication, and an event loop handed over.
    const bool madeWindow =
        window && qobject_cast<const QApplication*>(application) && rt.events.handedOver();
    // Any partial state prints "mixed", which no case expects, so a half-made application fails
    // the test.
    std::printf("%s", madeWindow ? "window" : !window && !application ? "headless" : "mixed");
    return 0;
}

}  // namespace

class FrontendChoiceTest : public QObject {
    Q_OBJECT

  private slots:
    void xDisplayNeedsAServer() {
        const int number = unusedDisplayNumber();
        const QString display = ":" + QString::number(number);
        // Shows that the number is free, so the successes below come from the fake server.
        QVERIFY(!xDisplayReachable(display.toStdString()));
        {
            FakeXServer server(number);
            QVERIFY(server.listening());
            QVERIFY(xDisplayReachable(display.toStdString()));
            // A screen suffix and the "unix" host prefix still name the same local server.
            QVERIFY(xDisplayReachable((display + ".0").toStdString()));
            QVERIFY(xDisplayReachable(("unix" + display).toStdString()));
        }
        QVERIFY(!xDisplayReachable(display.toStdString()));
        // Each lacks a usable display number or the colon before it, and must be refused.
        for (const char* malformed : {"", ":", "abc", ":x", "host:", ":-1"}) {
            QVERIFY2(!xDisplayReachable(malformed), malformed);
        }
    }

    void xDisplayOverTcp() {
        QTcpServer server;
        int number = 0;
        // Display N listens on TCP port 6000 + N, so this tries 11500 to 11599 until one is free.
        for (number = 5500; number < 5600 && !server.isListening(); ++number) {
            server.listen(QHostAddress::LocalHost, static_cast<quint16>(6000 + number));
        }
        QVERIFY(server.isListening());
        // The loop counter has already moved on by the time the loop ends: listening on 11500
        // leaves it at 5501. The display number is therefore taken from the port, here 5500.
        const std::string display = "127.0.0.1:" + std::to_string(server.serverPort() - 6000);
        // The kernel completes the connection by itself, so no event loop has to run during the
        // probe.
        QVERIFY(xDisplayReachable(display));
        server.close();
        QVERIFY(!xDisplayReachable(display));
    }

    void displayAvailableFollowsTheEnvironment() {
        // Both values are put back at the end because later tests share this process.
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray display = qgetenv("DISPLAY");
        const QString unused = ":" + QString::number(unusedDisplayNumber());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Offscreen is no display anyone can look at, yet windows can still be created on it. The
        // two functions differ in just this case.
        QVERIFY(!displayAvailable());
        QVERIFY(windowsPossible());
        qputenv("QT_QPA_PLATFORM", "vnc");
        QVERIFY(displayAvailable());
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
        QVERIFY(!displayAvailable());
        QVERIFY(!windowsPossible());
        qputenv("DISPLAY", unused.toLocal8Bit());
        // A DISPLAY value alone does not count; a server has to answer.
        QVERIFY(!displayAvailable());
        {
            FakeXServer server(unusedDisplayNumber());
            QVERIFY(displayAvailable());
            qputenv("QT_QPA_PLATFORM", "xcb");
            QVERIFY(displayAvailable());
        }
        // The platform is still xcb here, so naming xcb does not replace a reachable X server,
        // whereas vnc above was accepted by name.
        QVERIFY(!displayAvailable());
        qputenv("QT_QPA_PLATFORM", platform);
        qputenv("DISPLAY", display);
    }

    // Each request gets a fresh process, because the test's own QApplication already exists here
    // and would spoil the headless answers.
    void applicationForEachRequest() {
        const QString unused = ":" + QString::number(unusedDisplayNumber());
        const QMap<QString, QString> offscreen = {{"QT_QPA_PLATFORM", "offscreen"}};
        QCOMPARE(applicationInChild("default", {}).first, QByteArray("headless"));
        QCOMPARE(applicationInChild("default", {{"DISPLAY", unused}}).first,
                 QByteArray("headless"));
        // Offscreen does not count as a display, so the default stays headless; only the explicit
        // request for a window below makes one.
        QCOMPARE(applicationInChild("default", offscreen).first, QByteArray("headless"));
        QCOMPARE(applicationInChild("window", offscreen).first, QByteArray("window"));
        QCOMPARE(applicationInChild("headless", offscreen).first, QByteArray("headless"));
        const auto [made, said] = applicationInChild("window", {});
        QCOMPARE(made, QByteArray("headless"));
        // The message starts with the executable's name, so renaming this test changes the
        // expected text.
        QVERIFY2(said.contains("frontend_choice_test: no display available, running headless\n"),
                 said.constData());
    }

    void requestFromTheEnvironment() {
        qputenv("ZOQ_FRONTEND", "window");
        QCOMPARE(requestFromEnvironment(FrontendRequest::Default), FrontendRequest::Window);
        // The variable only fills in for a default request; an explicit one wins over it.
        QCOMPARE(requestFromEnvironment(FrontendRequest::Headless), FrontendRequest::Headless);
        qputenv("ZOQ_FRONTEND", "headless");
        QCOMPARE(requestFromEnvironment(FrontendRequest::Default), FrontendRequest::Headless);
        QCOMPARE(requestFromEnvironment(FrontendRequest::Window), FrontendRequest::Window);
        qputenv("ZOQ_FRONTEND", "console");
        // A value that is neither window nor headless leaves the request as it was.
        QCOMPARE(requestFromEnvironment(FrontendRequest::Default), FrontendRequest::Default);
        qunsetenv("ZOQ_FRONTEND");
        QCOMPARE(requestFromEnvironment(FrontendRequest::Default), FrontendRequest::Default);
    }

    void frontEndsMatchTheApplication() {
        Runtime rt;
        // The default leads to a window here since main has already made a QApplication.
        Frontends window = makeFrontends(rt, FrontendRequest::Default, false);
        QVERIFY(dynamic_cast<WindowFrontend*>(rt.frontend));
        QVERIFY(dynamic_cast<ErrorDialogWindow*>(rt.errorDialog));
        QVERIFY(!rt.console);
        QVERIFY(rt.frontend->staysOpenAfterMain());
        // An explicit headless request is honoured even though a QApplication exists.
        Frontends headless = makeFrontends(rt, FrontendRequest::Headless, false);
        QVERIFY(dynamic_cast<HeadlessFrontend*>(rt.frontend));
        QVERIFY(dynamic_cast<HeadlessErrorDialog*>(rt.errorDialog));
        rt.ConsoleMode = true;
        Frontends console = makeFrontends(rt, FrontendRequest::Window, true);
        QVERIFY(dynamic_cast<StdioConsole*>(rt.console));
        QVERIFY(dynamic_cast<WindowFrontend*>(rt.frontend));
        // With the console in use the window no longer keeps the program open once main has ended.
        QVERIFY(!rt.frontend->staysOpenAfterMain());
    }
};

int main(int argc, char** argv) {
    // Must come before any Qt application is made, since the child tests whether startApplication
    // creates one.
    if (!scenarioName().isEmpty()) return childCreatesApplication(scenarioName(), argc, argv);
    // The platform is read when QApplication is constructed, so it has to be set first; the tests
    // then need no real display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    FrontendChoiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "frontend_choice_test.moc"
