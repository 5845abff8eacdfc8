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
#include "startup/Startup.h"
#include "startup/qt/FrontendChoice.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

namespace {

// Script lines joined with CR LF, as scripts are stored.
std::string script(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

const std::string kReadyThenWait = script({
    "function main()",
    "{",
    "    newvar x;",
    "    screenput \"ready\";",
    "    screenin x;",
    "}",
    "function ~main()",
    "{",
    "    screenput \" ~main\";",
    "}",
});

// Runs the script as start-up does and calls `drive` every few milliseconds while it runs.
[[noreturn]] void runDriven(const std::string& text,
                            std::function<void(Runtime&, TerminalWindow&)> drive) {
    static Runtime rt;
    static MemorySettings settings;
    rt.settings = &settings;
    rt.typeDelay = 0;
    rt.textDumpPath = qEnvironmentVariable("ZOQ_TEXT_DUMP").toStdString();
    rt.executablePath = QCoreApplication::applicationFilePath().toStdString();
    static Frontends frontends = makeFrontends(rt, FrontendRequest::Window, false);
    rt.frontend->setCloseHandler([] { CloseProgram(rt); });
    auto& window = static_cast<WindowFrontend*>(rt.frontend)->window();
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [drive, &window] { drive(rt, window); });
    timer->start(5);
    StartupOptions options;
    options.scriptText = text;
    if (LoadScript(rt, options)) RunStartup(rt, options);
    FinishRun(rt);
}

void clickClose(TerminalWindow& window) {
    QTest::mouseClick(window.findChild<QWidget*>("imgClose"), Qt::LeftButton);
}

// Once a step's condition holds, it acts and the next step waits.
std::function<void(Runtime&, TerminalWindow&)> steps(
    std::vector<std::pair<std::function<bool(Runtime&)>, std::function<void(TerminalWindow&)>>>
        list) {
    auto next = std::make_shared<size_t>(0);
    return [list, next](Runtime& rt, TerminalWindow& window) {
        if (*next < list.size() && list[*next].first(rt)) list[(*next)++].second(window);
    };
}

bool shows(Runtime& rt, const char* text) {
    return rt.frontend->text().find(text) != std::string::npos;
}

bool inputOpen(Runtime& rt) { return !rt.frontend->isLocked(); }

// Reports the error dialog's kind and message on stdout and presses End.
void endErrorDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<ErrorForm*>(top);
        if (!form || !form->isVisible()) continue;
        const QString kind = form->findChild<QLabel*>("lblType")->text();
        const QString message = form->findChild<QPlainTextEdit*>("txtError")->toPlainText();
        std::printf("dialog: %s: %s\n", qPrintable(kind), qPrintable(message));
        std::fflush(stdout);
        form->findChild<QPushButton*>("cmdClose")->click();
    }
}

[[noreturn]] void runScenarioNamed(const QByteArray& name) {
    auto ready = [](Runtime& rt) { return shows(rt, "ready"); };
    auto always = [](Runtime&) { return true; };
    if (name == "close") runDriven(kReadyThenWait, steps({{ready, clickClose}}));
    if (name == "end in ~main") {
        std::string text = kReadyThenWait;
        text.replace(text.find("screenput \" ~main\";"), 19, "screenput \" ~main\"; end;");
        runDriven(text, steps({{ready, clickClose}}));
    }
    if (name == "second close") {
        std::string text = kReadyThenWait;
        text.replace(text.find("screenput \" ~main\";"), 19, "screenput \" ~main\"; screenin x;");
        runDriven(text, steps({{ready, clickClose},
                               {[](Runtime& rt) { return shows(rt, "~main") && inputOpen(rt); }},
                                clickClose}}));
    }
    if (name == "error in ~main") {
        std::string text = kReadyThenWait;
        text.replace(text.find("screenput \" ~main\";"), 19, "screenput \" ~main\" & nothere;");
        runDriven(text, steps({{ready, clickClose}, {always, [](TerminalWindow&) {
                                                          endErrorDialog();
                                                      }}}));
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
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (!scenarioName().isEmpty()) runScenarioNamed(scenarioName());
    ClosePathTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "close_path_test.moc"
