// Paths that end the process (closing the window, `end;`, the error dialog) are tested in a child:
// the test program runs itself again with a scenario name, and the parent checks the child's exit
// status, its stdout and the terminal text it dumped at the end.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

inline constexpr const char* kScenarioVariable = "ZOQ_TEST_SCENARIO";

struct ChildResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
    QByteArray dump;  // the terminal text at the end (ZOQ_TEXT_DUMP)
};

// `extra` adds to (or replaces in) the child's environment.
inline ChildResult runScenario(const QString& scenario, const QProcessEnvironment& extra = {}) {
    QTemporaryDir folder;
    const QString dumpPath = folder.filePath("dump");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kScenarioVariable, scenario);
    environment.insert("ZOQ_TEXT_DUMP", dumpPath);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert(extra);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ChildResult result;
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        return result;
    }
    result.status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    result.out = child.readAllStandardOutput();
    result.err = child.readAllStandardError();
    QFile dump(dumpPath);
    if (dump.open(QIODevice::ReadOnly)) result.dump = dump.readAll();
    return result;
}

// The scenario this process was started for, empty in the parent.
inline QByteArray scenarioName() {
    return qgetenv(kScenarioVariable);
}
