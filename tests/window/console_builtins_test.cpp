// The console built-ins and debug against the real terminal window on the offscreen platform:
// what the text box shows, where its cursor stands, and the developer-mode label.
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>
#include <string>

#include "Runtime.h"
#include "expression/Evaluator.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

namespace {

// Each test builds a fresh Terminal, which ties a Runtime to a shown WindowFrontend, runs
// built-ins as script expressions through eval, then reads the widgets, so a call passes only when
// its effect has reached the box, the caret or the label. The runtime is declared before the front
// end because the front end is built from it, and window refers into that front end; reordering
// these members would break construction.
struct Terminal {
    Runtime rt;
    WindowFrontend frontend{rt};
    TerminalWindow& window = frontend.window();

    Terminal() {
        rt.frontend = &frontend;
        rt.CurrentPid = 1;
        rt.PidCounter = 1;
        rt.Running = true;
        frontend.showWindow();
    }
    std::string eval(const std::string& expression) {
        std::string text = expression;
        return EvaluateExpression(rt, text, false);
    }
    QString shown() { return window.terminalText().toPlainText(); }
    int cursor() { return window.terminalText().textCursor().position(); }
    QWidget* label() { return window.findChild<QWidget*>(QStringLiteral("lblDebug")); }
};

}  // namespace

class ConsoleBuiltinsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void settextReplacesWhatTheBoxShows() {
        Terminal t;
        t.frontend.append("typed before");
        QCOMPARE(t.eval("console.settext(\"one\" & chr(13) & chr(10) & \"two\")"), std::string());
        QCOMPARE(t.shown(), QString("one\ntwo"));
        // Both lengths count the stored CR LF as two: 3 + 2 + 3 = 8, while the box shows seven
        // characters.
        QCOMPARE(t.eval("conlen()"), std::string("8"));
        QCOMPARE(t.eval("len(getconsole())"), std::string("8"));
        t.eval("setconsole(\"\")");
        QVERIFY(t.shown().isEmpty());
    }

    // The caret counts bytes; the box shows characters, so a UTF-8 letter is one place there.
    void setstartMovesTheCursorOfTheBox() {
        Terminal t;
        t.eval("console.settext(\"abc\" & chr(195) & chr(169) & \"z\")");
        QCOMPARE(t.shown(), QString::fromUtf8("abc\u00e9z"));
        // The text is six bytes: a, b, c at 0 to 2, the two-byte letter at 3 and 4, z at 5. Byte 5
        // is thus box position 4, and 99 stops at the end, position 5.
        const struct {
            const char* call;
            int position;
        } cases[] = {{"console.setstart(0)", 0},
                     {"setstart(2)", 2},
                     {"setstart(5)", 4},
                     {"setstart(6)", 5},
                     {"setstart(99)", 5}};
        for (const auto& c : cases) {
            t.eval(c.call);
            QCOMPARE(t.cursor(), c.position);
        }
    }

    void debugShowsAndHidesTheLabel() {
        Terminal t;
        QVERIFY(t.label()->isHidden());
        t.eval("debug(1)");
        QVERIFY(t.rt.DevMode);
        QVERIFY(t.label()->isVisible());
        QCOMPARE(qobject_cast<QLabel*>(t.label())->text(), QString("DEVELOPER MODE"));
        // Called with the mode already on, so this shows only that 2 does not hide the label.
        t.eval("debug(2)");
        QVERIFY(t.label()->isVisible());
        t.eval("debug(0)");
        QVERIFY(!t.rt.DevMode);
        QVERIFY(t.label()->isHidden());
    }
};

QTEST_MAIN(ConsoleBuiltinsWindowTest)
#include "console_builtins_test.moc"
