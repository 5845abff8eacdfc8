// Sockets on Qt Network next to the window: Qt's socket errors as the numbers scripts see, and, in
// child processes, the error dialog stopping every instance before it shows (a client arriving
// while it is up runs no script code and finds nobody listening), and the window serving after
// `main` until it is closed.
#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <string>

#include "ChildProcess.h"
#include "Runtime.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "diagnostics/qt/ErrorDialogWindow.h"
#include "interpreter/OutputStatements.h"
#include "net/SocketCodes.h"
#include "net/qt/ErrorNumbers.h"
#include "net/qt/QtNetwork.h"
#include "startup/LargeStack.h"
#include "startup/Startup.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

namespace {

// A port that was free a moment ago.
quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) qFatal("no free port");
    return probe.serverPort();
}

// In the child: a script listens, main ends, then an error shows the dialog. While it is up a
// client tries to connect; the child reports what the client met and what the script wrote.
[[noreturn]] void dialogWithListener() {
    static QtNetwork network;
    static Runtime rt;
    static WindowFrontend frontend(rt);
    static ErrorDialogWindow dialog(rt);
    rt.sockets.setNetwork(&network);
    rt.frontend = &frontend;
    rt.errorDialog = &dialog;
    const quint16 port = freePort();
    StartupOptions options;
    options.commandLine = std::to_string(port);
    options.scriptText = std::string(
        "function main()\r\n{\r\nwinsock server;\r\nsock[server].listen(zoq.args);\r\n}\r\n"
        "function server_request(requestid)\r\n{\r\nscreenput \"request\";\r\n}\r\n");
    if (!LoadScript(rt, options)) std::exit(95);
    RunStartup(rt, options);
    std::printf("listening before: %d\n", rt.sockets.state(0) == sockstate::Listening);
    static QTcpSocket client;
    QTimer::singleShot(50, [port] {
        QObject::connect(&client, &QTcpSocket::errorOccurred, [](QAbstractSocket::SocketError e) {
            std::printf("client: %s\n", e == QAbstractSocket::ConnectionRefusedError
                                            ? "refused"
                                            : qPrintable(client.errorString()));
        });
        client.connectToHost(QHostAddress::LocalHost, port);
    });
    QTimer::singleShot(600, [] {
        std::printf("script wrote: [%s]\n", rt.frontend->text().c_str());
        std::printf("listening during: %d\n", rt.sockets.state(0) == sockstate::Listening);
        std::fflush(stdout);
        if (QWidget* form = QApplication::activeModalWidget()) form->close();
    });
    ReportError(rt, kind::Runtime, "stop", -1, true, false);
    std::exit(96);
}

// In the child: main listens and ends; once the window serves after main, its close button is
// clicked, which runs `~main` again and ends the program.
[[noreturn]] void serveUntilClosed() {
    static QtNetwork network;
    static Runtime rt;
    static WindowFrontend frontend(rt);
    rt.sockets.setNetwork(&network);
    rt.frontend = &frontend;
    rt.typeDelay = 0;
    rt.textDumpPath = qEnvironmentVariable("ZOQ_TEXT_DUMP").toStdString();
    frontend.setCloseHandler([] { CloseProgram(rt); });
    StartupOptions options;
    options.scriptText = std::string(
        "function main()\r\n{\r\nwinsock server;\r\nsock[server].listen(0);\r\n}\r\n"
        "function ~main()\r\n{\r\nscreenput \"~main \";\r\n}\r\n");
    QTimer::singleShot(300, [] {
        std::printf("serving after main: %d\n", rt.mainEnded && rt.sockets.anyOpen());
        std::printf("caption: %s\n", rt.frontend->captionLabel().c_str());
        std::fflush(stdout);
        QTest::mouseClick(frontend.window().findChild<QWidget*>("imgClose"), Qt::LeftButton);
    });
    runOnLargeStack([&]() -> int {
        if (LoadScript(rt, options)) RunStartup(rt, options);
        FinishRun(rt);
    });
    std::exit(96);
}

}  // namespace

class SocketWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void qtErrorsAsScriptNumbers() {
        const std::pair<QAbstractSocket::SocketError, int> cases[] = {
            {QAbstractSocket::ConnectionRefusedError, 10061},
            {QAbstractSocket::RemoteHostClosedError, 10054},
            {QAbstractSocket::HostNotFoundError, 11001},
            {QAbstractSocket::SocketTimeoutError, 10060},
            {QAbstractSocket::AddressInUseError, 10048},
            {QAbstractSocket::SocketAccessError, 10013},
            {QAbstractSocket::NetworkError, 10050},
            {QAbstractSocket::SocketResourceError, 10004},
            {QAbstractSocket::UnknownSocketError, 10004},
            {QAbstractSocket::OperationError, 10004},
        };
        for (const auto& [error, number] : cases) {
            QCOMPARE(int(winsockErrorNumber(error)), number);
        }
    }

    void theDialogStopsEveryInstanceFirst() {
        const ChildResult run = runScenario("dialog");
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QByteArray("listening before: 1\n"
                                     "client: refused\n"
                                     "script wrote: []\n"
                                     "listening during: 0\n"));
    }

    void theWindowServesAfterMainUntilItIsClosed() {
        const ChildResult run = runScenario("serve");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("serving after main: 1\ncaption: Zoq Application\n"));
        QCOMPARE(run.dump, QByteArray("~main ~main "));
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (scenarioName() == "dialog") dialogWithListener();
    if (scenarioName() == "serve") serveUntilClosed();
    SocketWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "socket_window_test.moc"
