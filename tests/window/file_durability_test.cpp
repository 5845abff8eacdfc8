// Closing the terminal window, or the error dialog, ends the program through its end path: a
// script that wrote 10 MB with f_out and never closed the file finds all of it on disk, and so does
// one whose `~main` writes the last lines; a file the full disk refuses at the end is named in a
// message box, and the status is 1. Each scenario runs in a child process on the real start-up
// path.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "Runtime.h"
#include "diagnostics/qt/ErrorDialogWindow.h"
#include "host/Settings.h"
#include "interpreter/OutputStatements.h"
#include "startup/LargeStack.h"
#include "startup/Startup.h"
#include "startup/qt/FrontendChoice.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

namespace {

// A generated script writes many lines to a file it never closes, and a child process runs it
// until a timer presses the close button or the error dialog's End. The parent passes the output
// path in this environment variable, waits for the child and compares the file with the bytes
// expected. What is tested is that ending the program by either way writes out what is still
// buffered, including lines added by `~main`.
constexpr const char* kOutputVariable = "ZOQ_TEST_OUTPUT";
constexpr int kLines = 10000;

// 10 000 lines of 1000 bytes, then "ready", then `last` (by default a wait for a line that only
// the close ends).
std::string writerScript(const std::string& path, const char* mainEnd,
                         const char* last = "screenin x;") {
    // The first loop appends ten letters 100 times, giving 1000 bytes. The expected file has CR LF
    // after each line, so 10000 lines make 10,020,000 bytes.
    std::string text =
        "function main()\r\n{\r\n    newvar n, i, line = \"\", x;\r\n"
        "    for i = 1 to 100 step 1;\r\n        line = line & \"xxxxxxxxxx\";\r\n"
        "    next i;\r\n";
    // The path is pasted between the script's quotes unchanged, so it must not contain a quote
    // itself.
    text += "    n = f_open(\"" + path + "\", \"w\");\r\n";
    text += "    for i = 1 to " + std::to_string(kLines) +
            " step 1;\r\n        f_out(n, line);\r\n    next i;\r\n";
    text += std::string("    screenput \"ready\";\r\n    ") + last + "\r\n}\r\n";
    text += std::string("function ~main()\r\n{\r\n    ") + mainEnd + "\r\n}\r\n";
    return text;
}

[[noreturn]] void runUntilClosed(const std::string& text) {
    static Runtime rt;
    static MemorySettings settings;
    rt.settings = &settings;
    rt.typeDelay = 0;
    rt.textDumpPath = qEnvironmentVariable("ZOQ_TEXT_DUMP").toStdString();
    static Frontends frontends = makeFrontends(rt, FrontendRequest::Window, false);
    rt.frontend->setCloseHandler([] { CloseProgram(rt); });
    TerminalWindow& window = static_cast<WindowFrontend*>(rt.frontend)->window();
    auto* timer = new QTimer(qApp);
    // Once "ready" shows, the close button is clicked; while the error dialog shows, its End;
    // while a message box shows, its text goes to stdout and its OK is clicked.
    QObject::connect(timer, &QTimer::timeout, [&window] {
        if (auto* dialog = dynamic_cast<ErrorForm*>(QApplication::activeModalWidget())) {
            dialog->findChild<QPushButton*>("cmdClose")->click();
            return;
        }
        if (auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("box: %s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
            std::fflush(stdout);
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (!window.isVisible()) return;
        if (rt.frontend->text().find("ready") == std::string::npos) return;
        QTest::mouseClick(window.findChild<QWidget*>("imgClose"), Qt::LeftButton);
    });
    timer->start(5);
    StartupOptions options;
    options.scriptText = text;
    if (LoadScript(rt, options)) RunStartup(rt, options);
    FinishRun(rt);
}

// A line for /dev/full, whose writes fail as on a full disk, and one for a file on disk; neither
// is closed. `last` ends `main` (by default a wait for a line that only the close ends).
std::string fullDiskScript(const std::string& path, const char* last) {
    return "function main()\r\n{\r\n    newvar full, kept, x;\r\n"
           "    full = f_open(\"/dev/full\", \"w\");\r\n    f_out(full, \"lost\");\r\n"
           "    kept = f_open(\"" +
           path + "\", \"w\");\r\n    f_out(kept, \"kept\");\r\n    screenput \"ready\";\r\n    " +
           last + "\r\n}\r\n";
}

[[noreturn]] void runScenarioNamed(const QByteArray& name) {
    const std::string path = qEnvironmentVariable(kOutputVariable).toStdString();
    if (name.startsWith("full disk")) {
        const char* last = name == "full disk, error dialog" ? "screenput nothere;" : "screenin x;";
        runOnLargeStack([&]() -> int { runUntilClosed(fullDiskScript(path, last)); });
        std::exit(98);
    }
    const char* mainEnd =
        name == "close, ~main writes" ? "f_out(1, \"last\");" : "screenput \" ~main\";";
    const char* last = name == "error dialog" ? "screenput nothere;" : "screenin x;";
    runOnLargeStack([&]() -> int { runUntilClosed(writerScript(path, mainEnd, last)); });
    std::exit(98);
}

QByteArray expectedLines(int count) {
    const QByteArray line = QByteArray(1000, 'x') + "\r\n";
    return line.repeated(count);
}

// runScenario copies the system environment, so setting the variable here is enough for the child
// to get it. It stays set in the parent until the next call replaces it.
ChildResult runWriter(const QString& scenario, const QString& output) {
    qputenv(kOutputVariable, output.toLocal8Bit());
    return runScenario(scenario);
}

// A file that cannot be opened reads as empty, which then fails the comparison.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class FileDurabilityTest : public QObject {
    Q_OBJECT

  private slots:
    void closingTheWindowKeepsEveryByte() {
        QTemporaryDir folder;
        const QString output = folder.filePath("written.txt");
        const ChildResult run = runWriter("close", output);
        QCOMPARE(run.status, 0);
        QVERIFY(run.dump.startsWith("ready"));
        QVERIFY(run.dump.endsWith(" ~main"));
        QVERIFY2(contents(output) == expectedLines(kLines), "the file is not complete");
    }

    void endingTheErrorDialogKeepsEveryByte() {
        QTemporaryDir folder;
        const QString output = folder.filePath("written.txt");
        const ChildResult run = runWriter("error dialog", output);
        QCOMPARE(run.status, 1);
        QVERIFY2(contents(output) == expectedLines(kLines), "the file is not complete");
    }

    // The box comes after the window has gone, whichever way the program ended.
    void aFileTheDiskRefusesAtTheEndIsNamedInABox() {
        for (const char* scenario : {"full disk, close", "full disk, error dialog"}) {
            QTemporaryDir folder;
            const QString output = folder.filePath("written.txt");
            const ChildResult run = runWriter(scenario, output);
            QCOMPARE(run.status, 1);
            QCOMPARE(run.out,
                     QByteArray("box: Zoq Application: Error writing '/dev/full': Disk full\n"));
            QCOMPARE(contents(output), QByteArray("kept\r\n"));
        }
    }

    void linesThatMainEndWritesAreKeptToo() {
        QTemporaryDir folder;
        const QString output = folder.filePath("written.txt");
        const ChildResult run = runWriter("close, ~main writes", output);
        QCOMPARE(run.status, 0);
        // The extra line must come after the 10000 others, which shows that the file was still
        // open and in order when `~main` ran.
        QVERIFY2(contents(output) == expectedLines(kLines) + "last\r\n",
                 "the file is not complete");
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (!scenarioName().isEmpty()) runScenarioNamed(scenarioName());
    FileDurabilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_durability_test.moc"
