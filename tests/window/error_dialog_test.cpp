// The error dialog frmError: its fields in normal and developer mode, "View Debug" widening it to
// show the dump in front of the log copy, and, in a child process, the real report path: the
// terminal window closed first, the dialog modal and on top, and every way of closing it ending
// the program with status 1.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "ChildProcess.h"
#include "Runtime.h"
#include "diagnostics/Reporter.h"
#include "diagnostics/qt/ErrorDialogWindow.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"
#include "variables/Variables.h"

using namespace zoq;

namespace {

// The dialog is tested in two ways. Forms built straight from sample content are inspected in the
// test process, while the report path, which ends the program, runs in a child: it sets up a
// runtime, raises an error, prints what the modal dialog shows and closes it in the way the
// scenario name says. The parent then compares the exit status and the whole printed text. Widgets
// are looked up by object name, so renaming one in the form breaks these tests.
ErrorDialogContent sampleContent(bool devMode) {
    ErrorDialogContent content;
    content.kind = "Run-Time Error";
    // The CR LF and the three UTF-8 bytes of the euro sign check the conversion: the box must show
    // a single newline and one character.
    content.message = "Variable 'x' is undefined.\r\nSecond line \xE2\x82\xAC";
    content.function = "main (PID: 1)";
    content.character = "Unknown";
    content.devMode = devMode;
    content.debugText = devMode ? "Function call trace: \r\n\r\nmain\r\n--\r\nlog line\r\n" : "";
    return content;
}

template <typename T>
QString textOf(QWidget& form, const char* name) {
    // A missing widget yields a marker naming it, so the comparison fails with a readable text
    // instead of a null pointer being used.
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (!widget) return QStringLiteral("<missing %1>").arg(name);
    // The test has to be made at compile time: QPlainTextEdit has no text() and the other widgets
    // have no toPlainText(), so an ordinary if would not compile.
    if constexpr (std::is_same_v<T, QPlainTextEdit>) {
        return widget->toPlainText();
    } else {
        return widget->text();
    }
}

// In the child: what the dialog shows, one field a line, then the debug pane after "View Debug".
void describeDialog(ErrorForm& form, Runtime& rt) {
    std::printf("window closed: %d\n",
                !rt.frontend->windowVisible() &&
                    !static_cast<WindowFrontend*>(rt.frontend)->window().isVisible());
    std::printf("on top: %d\n", form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    std::printf("title: %s\n", qPrintable(form.windowTitle()));
    for (const char* field : {"txtChar", "txtProc"}) {
        std::printf("%s: %s\n", field, qPrintable(textOf<QLineEdit>(form, field)));
    }
    std::printf("lblType: %s\n", qPrintable(textOf<QLabel>(form, "lblType")));
    std::printf("txtError: %s\n", qPrintable(textOf<QPlainTextEdit>(form, "txtError")));
    form.findChild<QPushButton*>("cmdDebug")->click();
    // No newline is added, since the dump ends with its own; the parent compares the output byte
    // for byte.
    std::printf("txtDebug:\n%s", qPrintable(textOf<QPlainTextEdit>(form, "txtDebug")));
    // Flushed before the dialog is closed, because the process ends from inside that close and the
    // parent needs the complete text.
    std::fflush(stdout);
}

// The report of a developer-mode error with a variable and a log line; `closing` says how the
// dialog is left: "end" (the button), "escape" or "close" (the window's close).
[[noreturn]] void reportAndClose(const QByteArray& closing) {
    // Static storage lets the timer's lambda use rt without capturing it. The order matters too:
    // the front end and the dialog are built from rt, so they come after it and are destroyed
    // before it at exit.
    static Runtime rt;
    static WindowFrontend frontend(rt);
    static ErrorDialogWindow dialog(rt);
    rt.frontend = &frontend;
    rt.errorDialog = &dialog;
    rt.CurrentPid = 1;
    // An empty function name is what the dialog is expected to show as "(Main)".
    rt.CurrentFunction = "";
    rt.Running = true;
    frontend.showWindow();
    CreateVariable(rt, "count", "3", "zoq.global", -1, false);
    rt.DevMode = true;
    DebugLog(rt, "created count");
    // The timer has to be running before ReportError, which stays in the modal dialog; the lambda
    // runs from the dialog's event loop. Status 97 means that no error form was up, 96 that
    // ReportError returned. Both differ from the expected 1.
    QTimer::singleShot(50, [closing] {
        auto* form = dynamic_cast<ErrorForm*>(QApplication::activeModalWidget());
        if (!form) std::exit(97);
        describeDialog(*form, rt);
        // A name that matches none of the three leaves the dialog open until runScenario gives up
        // after 30 seconds and reports status -1.
        if (closing == "end") form->findChild<QPushButton*>("cmdClose")->click();
        if (closing == "escape") QTest::keyClick(form, Qt::Key_Escape);
        if (closing == "close") form->close();
    });
    ReportError(rt, "Run-Time Error", "Division by zero", -1, true, false);
    std::exit(96);
}

}  // namespace

class ErrorDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheErrorInNormalMode() {
        ErrorForm form(sampleContent(false));
        QCOMPARE(form.windowTitle(), QString("Zoq Error"));
        QCOMPARE(textOf<QLabel>(form, "lblType"), QString("Run-Time Error"));
        QVERIFY(form.findChild<QLabel*>("lblType")->font().bold());
        QCOMPARE(textOf<QLabel>(form, "Label3"),
                 QString("Zoq encountered an error and is unable to continue execution.  "
                         "Details about this error:"));
        QCOMPARE(textOf<QPlainTextEdit>(form, "txtError"),
                 QString::fromUtf8("Variable 'x' is undefined.\nSecond line €"));
        QVERIFY(form.findChild<QPlainTextEdit*>("txtError")->isReadOnly());
        QCOMPARE(textOf<QLabel>(form, "Label1"), QString("Character: "));
        QCOMPARE(textOf<QLineEdit>(form, "txtChar"), QString("Unknown"));
        QCOMPARE(textOf<QLabel>(form, "Label2"), QString("Function:"));
        QCOMPARE(textOf<QLineEdit>(form, "txtProc"), QString("main (PID: 1)"));
        QVERIFY(form.findChild<QLineEdit*>("txtProc")->isReadOnly());
        auto* end = form.findChild<QPushButton*>("cmdClose");
        QCOMPARE(end->text(), QString("End"));
        QVERIFY(end->isDefault());
        // The form is not shown in this test, so isVisible() would be false for every child;
        // isHidden() tells whether the widget itself was hidden.
        QVERIFY(form.findChild<QPushButton*>("cmdDebug")->isHidden());
        QVERIFY(form.findChild<QLabel*>("lblDebug")->isHidden());
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QCOMPARE(form.size(), QSize(ErrorForm::kWidth, ErrorForm::kHeight));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(form.minimumSize(), form.maximumSize());
    }

    void viewDebugWidensToShowTheDump() {
        ErrorForm form(sampleContent(true));
        form.show();
        QCOMPARE(form.windowTitle(), QString("Zoq Error - [DEVMODE]"));
        auto* view = form.findChild<QPushButton*>("cmdDebug");
        QVERIFY(view->isVisible());
        QCOMPARE(view->text(), QString("View Debug"));
        auto* pane = form.findChild<QPlainTextEdit*>("txtDebug");
        // Before the click the pane is kept out of sight by lying beyond the form's edge; widening
        // the form brings it into view.
        QVERIFY(!form.rect().intersects(pane->geometry()));
        QTest::mouseClick(view, Qt::LeftButton);
        QCOMPARE(form.width(), ErrorForm::kWideWidth);
        QVERIFY(view->isHidden());
        QCOMPARE(textOf<QLabel>(form, "lblDebug"), QString("Debug:"));
        QVERIFY(form.findChild<QLabel*>("lblDebug")->isVisible());
        QVERIFY(form.rect().contains(pane->geometry()));
        QCOMPARE(pane->toPlainText(), QString("Function call trace: \n\nmain\n--\nlog line\n"));
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // QFontInfo describes the font actually found, not the one requested, so a fallback to a
        // proportional font would fail here.
        QVERIFY(QFontInfo(pane->font()).fixedPitch());
    }

    void reportShowsTheDialogAndEveryCloseEndsTheProgram_data() {
        // The strings serve as scenario names, and reportAndClose picks the way of closing by
        // them.
        QTest::addColumn<QString>("closing");
        QTest::newRow("End") << "end";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window close") << "close";
    }
    void reportShowsTheDialogAndEveryCloseEndsTheProgram() {
        QFETCH(QString, closing);
        const ChildResult run = runScenario(closing);
        QCOMPARE(run.status, 1);
        // The dump has three parts divided by rules: the call trace, the variables as owner->name
        // = `value`, and the debug log. Each holds the one entry that the child prepared.
        const QByteArray dump =
            "Function call trace: \n\nmain\n\n------------------------------------\n\n"
            "Variable Stack: \n\nzoq.global->count = `3`\n\n"
            "------------------------------------\n\nRuntime Debug Data: \n\ncreated count\n";
        QCOMPARE(run.out, QByteArray("window closed: 1\n"
                                     "on top: 1\n"
                                     "title: Zoq Error - [DEVMODE]\n"
                                     "txtChar: Unknown\n"
                                     "txtProc: (Main) (PID: 1)\n"
                                     "lblType: Run-Time Error\n"
                                     "txtError: Division by zero\n"
                                     "txtDebug:\n") +
                              dump);
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // reportAndClose never returns, so a child cannot go on to run the tests and start children of
    // its own.
    if (!scenarioName().isEmpty()) reportAndClose(scenarioName());
    ErrorDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "error_dialog_test.moc"
