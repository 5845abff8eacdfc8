// Qt's own diagnostics: in developer mode they become lines of the developer log, held until the
// run is attached and delivered on the application's thread; otherwise they go nowhere. Each
// case runs in a child, whose stdout and stderr must stay silent.
#include <QCoreApplication>
#include <QThread>
#include <QtTest>
#include <cstdio>

#include "ChildProcess.h"
#include "Runtime.h"
#include "diagnostics/qt/QtMessages.h"

using namespace zoq;

namespace {

// The child: install, warn once before and once after attaching, once from another thread,
// then write the developer log to the text dump.
int warnAndDumpTheLog(bool devMode) {
    static Runtime rt;
    captureQtMessages(devMode);
    qWarning("early %d", 1);
    attachQtMessages(rt);
    qWarning("late %s", "two");
    qInfo("noted");
    QThread worker;
    QObject::connect(&worker, &QThread::started, [] { qWarning("from a thread"); });
    worker.start();
    worker.quit();
    worker.wait();
    QCoreApplication::processEvents();
    QFile dump(qEnvironmentVariable("ZOQ_TEXT_DUMP"));
    if (!dump.open(QIODevice::WriteOnly)) return 3;
    dump.write(rt.DeveloperLog.data(), static_cast<qint64>(rt.DeveloperLog.size()));
    return 0;
}

}  // namespace

class QtMessagesTest : public QObject {
    Q_OBJECT

  private slots:
    void messagesReachOnlyTheDeveloperLog_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QByteArray>("log");
        QTest::newRow("developer mode")
            << "dev"
            << QByteArray(
                   "Qt warning: early 1\r\nQt warning: late two\r\nQt info: noted\r\n"
                   "Qt warning: from a thread\r\n");
        QTest::newRow("normal mode") << "normal" << QByteArray();
    }
    void messagesReachOnlyTheDeveloperLog() {
        QFETCH(QString, scenario);
        QFETCH(QByteArray, log);
        const ChildResult run = runScenario(scenario);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.dump, log);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray());
    }

    void linesNameTheKind_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        QTest::newRow("debug") << int(QtDebugMsg) << "Qt debug: text";
        QTest::newRow("warning") << int(QtWarningMsg) << "Qt warning: text";
        QTest::newRow("critical") << int(QtCriticalMsg) << "Qt critical: text";
        QTest::newRow("fatal") << int(QtFatalMsg) << "Qt fatal: text";
    }
    void linesNameTheKind() {
        QFETCH(int, type);
        QFETCH(QString, line);
        QCOMPARE(QString::fromStdString(qtMessageLine(QtMsgType(type), "text")), line);
    }
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (scenarioName() == "dev") return warnAndDumpTheLog(true);
    if (scenarioName() == "normal") return warnAndDumpTheLog(false);
    QtMessagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_messages_test.moc"
