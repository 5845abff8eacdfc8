// Sockets on Qt Network next to the window: Qt's socket errors as the numbers scripts see, and, in
// a child process, the error dialog stopping every instance before it shows, so that a client
// arriving while it is up runs no script code and finds nobody listening.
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
#include "net/SocketCodes.h"
#include "net/qt/ErrorNumbers.h"
#include "net/qt/QtNetwork.h"
#include "startup/Startup.h"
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

}  // namespace

class SocketDialogTest : public QObject {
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
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (scenarioName() == "dialog") dialogWithListener();
    SocketDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "socket_dialog_test.moc"
