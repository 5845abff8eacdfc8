// Closing the window and ending the program from inside events, on the real start-up path: the
// close button runs `~main` once and the program ends; `end;` inside `~main`, a second close while
// `~main` still runs, an error raised by `~main` (the error dialog, then status 1), and a key that
// completes an input line after which the script ends or fails. Each runs in a child process.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <functional>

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

// Script lines joined with CR LF, as scripts are stored.
std::string script(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// `main` shows "ready" and waits for a line; `~main` runs the given statements.
std::string readyThenWait(const char* mainEnd, const char* mainBody = "screenin x;") {
    return script({"function main()", "{", "    newvar x;", "    screenput \"ready\";"}) + "    " +
           mainBody + "\r\n" + script({"}", "function ~main()", "{"}) + "    " + mainEnd + "\r\n" +
           script({"}"});
}

using Condition = std::function<bool(Runtime&)>;
using Action = std::function<void(TerminalWindow&)>;
struct Step {
    Condition when;
    Action act;
};

[[noreturn]] void runOnStack(const std::string& text, const std::vector<Step>& steps) {
    static Runtime rt;
    static MemorySettings settings;
    rt.settings = &settings;
    rt.typeDelay = 0;
    rt.textDumpPath = qEnvironmentVariable("ZOQ_TEXT_DUMP").toStdString();
    rt.executablePath = QCoreApplication::applicationFilePath().toStdString();
    static Frontends frontends = makeFrontends(rt, FrontendRequest::Window, false);
    rt.frontend->setCloseHandler([] { CloseProgram(rt); });
    TerminalWindow& window = static_cast<WindowFrontend*>(rt.frontend)->window();
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [steps, &window, next = size_t(0)]() mutable {
        if (next < steps.size() && steps[next].when(rt)) steps[next++].act(window);
    });
    timer->start(5);
    StartupOptions options;
    options.scriptText = text;
    if (LoadScript(rt, options)) RunStartup(rt, options);
    FinishRun(rt);
}

// Runs the script as start-up does, on the run's own large stack; while it runs, each step acts
// once its condition holds.
[[noreturn]] void runDriven(const std::string& text, const std::vector<Step>& steps) {
    runOnLargeStack([&]() -> int { runOnStack(text, steps); });
    std::exit(98);
}

bool shows(Runtime& rt, const char* text) {
    return rt.frontend->text().find(text) != std::string::npos;
}

const Condition kReady = [](Runtime& rt) { return shows(rt, "ready"); };
const Condition kMainWaits = [](Runtime& rt) {
    return shows(rt, "~main") && !rt.frontend->isLocked();
};
const Condition kInputOpen = [](Runtime& rt) { return !rt.frontend->isLocked(); };
const Condition kDialogShown = [](Runtime&) {
    return QApplication::activeModalWidget() != nullptr;
};

const Action kClickClose = [](TerminalWindow& window) {
    QTest::mouseClick(window.findChild<QWidget*>("imgClose"), Qt::LeftButton);
};
const Action kTypeHi = [](TerminalWindow& window) {
    QTest::keyClicks(&window.terminalText(), "hi");
    QTest::keyClick(&window.terminalText(), Qt::Key_Return);
};

// Reports the error dialog's kind and message on stdout and presses End.
const Action kEndErrorDialog = [](TerminalWindow&) {
    auto* form = dynamic_cast<ErrorForm*>(QApplication::activeModalWidget());
    if (!form) return;
    const QString kind = form->findChild<QLabel*>("lblType")->text();
    const QString message = form->findChild<QPlainTextEdit*>("txtError")->toPlainText();
    std::printf("dialog: %s: %s\n", qPrintable(kind), qPrintable(message));
    std::fflush(stdout);
    form->findChild<QPushButton*>("cmdClose")->click();
};

[[noreturn]] void runScenarioNamed(const QByteArray& name) {
    const char* const kShowMain = "screenput \" ~main\";";
    if (name == "close") runDriven(readyThenWait(kShowMain), {{kReady, kClickClose}});
    if (name == "end in ~main") {
        runDriven(readyThenWait("screenput \" ~main\"; end;"), {{kReady, kClickClose}});
    }
    if (name == "second close") {
        runDriven(readyThenWait("screenput \" ~main\"; screenin x;"),
                  {{kReady, kClickClose}, {kMainWaits, kClickClose}});
    }
    if (name == "error in ~main") {
        runDriven(readyThenWait("screenput \" ~main\" & nothere;"),
                  {{kReady, kClickClose}, {kDialogShown, kEndErrorDialog}});
    }
    if (name == "finished, then close") {
        runDriven(
            readyThenWait(kShowMain, "doevents;"),
            {{[](Runtime& rt) { return rt.frontend->captionLabel().rfind("Finished", 0) == 0; },
              kClickClose}});
    }
    if (name == "key, then end") {
        runDriven(readyThenWait(kShowMain, "screenin x; screenput \" got \" & x; end;"),
                  {{kInputOpen, kTypeHi}});
    }
    if (name == "key, then error") {
        runDriven(readyThenWait(kShowMain, "screenin x; screenput nothere;"),
                  {{kInputOpen, kTypeHi}, {kDialogShown, kEndErrorDialog}});
    }
    if (name == "display lost") {
        static Runtime rt;
        rt.textDumpPath = qEnvironmentVariable("ZOQ_TEXT_DUMP").toStdString();
        rt.atProgramEnd.push_back([] { std::printf("files closed\n"); });
        // Start-up may replace the front end once the image is read; the newest one counts.
        auto older = std::make_unique<WindowFrontend>(rt);
        auto* frontend = new WindowFrontend(rt);  // alive when the process leaves
        older.reset();
        rt.frontend = frontend;
        frontend->append("typed so far");
        std::string failure;
        rt.files.at(rt.files.open("/dev/full", FileMode::Output, failure)).writeLine("lost");
        std::exit(5);  // what Qt does when the X connection breaks
    }
    std::exit(99);
}

}  // namespace

class ClosePathTest : public QObject {
    Q_OBJECT

  private slots:
    void closeButtonRunsMainOnceAndEnds() {
        const ChildResult run = runScenario("close");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.dump, QByteArray("ready ~main"));
    }

    void endInsideMainEndsOnce() {
        const ChildResult run = runScenario("end in ~main");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.dump, QByteArray("ready ~main"));
    }

    void secondCloseEndsAtOnce() {
        const ChildResult run = runScenario("second close");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.dump, QByteArray("ready ~main"));
    }

    void errorInMainShowsTheDialogAndEnds() {
        const ChildResult run = runScenario("error in ~main");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.startsWith("dialog: "), run.out.constData());
        QVERIFY2(run.out.contains("nothere"), run.out.constData());
    }

    // After `main` the window waits; closing it runs `~main` once more.
    void closeAfterTheFinishedCaption() {
        const ChildResult run = runScenario("finished, then close");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.dump, QByteArray("ready ~main ~main"));
    }

    void keyCompletesTheLineThenEnd() {
        const ChildResult run = runScenario("key, then end");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.dump, QByteArray("readyhi got hi ~main"));
    }

    // Qt ends the process with exit() when the display goes away: the end path still runs, and
    // a file it cannot write out is named on stderr, since no box can be shown.
    void lostDisplayStillEndsThroughTheEndPath() {
        const ChildResult run = runScenario("display lost");
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QByteArray("files closed\n"));
        QCOMPARE(run.dump, QByteArray("typed so far"));
        QVERIFY2(run.err.endsWith("box: Zoq Application: Error writing '/dev/full': Disk full\n"),
                 run.err.constData());
    }

    void keyCompletesTheLineThenAnError() {
        const ChildResult run = runScenario("key, then error");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.startsWith("dialog: "), run.out.constData());
        QVERIFY2(run.out.contains("nothere"), run.out.constData());
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (!scenarioName().isEmpty()) runScenarioNamed(scenarioName());
    ClosePathTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "close_path_test.moc"
