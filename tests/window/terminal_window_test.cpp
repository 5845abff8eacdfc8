// The terminal window frmRun on the offscreen platform: its parts and their places, the layout
// after resizes, the caption, the developer log pane, the source menu, and the line editor driven
// by real key events against what an input statement receives and what the text box shows.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "Runtime.h"
#include "terminal/qt/TerminalCodec.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

namespace {

// A runtime wired to a real window, fresh for each test. The order of the members matters: the
// frontend is built from rt and destroyed before it, and window is a reference into the frontend.
struct Terminal {
    Runtime rt;
    WindowFrontend frontend{rt};
    TerminalWindow& window = frontend.window();

    Terminal() {
        rt.frontend = &frontend;
        frontend.showWindow();
    }
    template <typename T = QWidget>
    T* part(const char* name) {
        // Finds a part by its object name and type, so these tests depend on the names the window
        // gives its children. The result is null when no child matches both.
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    QString shown() { return window.terminalText().toPlainText(); }
    // What an input statement does before it waits.
    void openInput(bool password, bool singleKey) {
        // InputBuffer is deliberately not emptied here: text pasted while the terminal was locked
        // is still in it and comes ahead of what is typed. The modes are set before unlocking, so
        // the first key already meets them.
        rt.PasswordMode = password;
        rt.SingleKeyMode = singleKey;
        rt.InputLength = 0;
        frontend.setLocked(false);
    }
};

// The character travels in the event's text with an unknown key code, so letters such as é need no
// key of their own. sendEvent delivers directly, so the effect is complete on return and the
// widget needs no focus.
void sendText(QWidget* target, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Keys written as text with <BS>, <ENTER>, <CTRL-A>, <CTRL-C>, <CTRL-V> for the special ones.
void type(QWidget* target, const QString& keys) {
    static const QMap<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> special = {
        {"BS", {Qt::Key_Backspace, Qt::NoModifier}},  {"ENTER", {Qt::Key_Return, Qt::NoModifier}},
        {"CTRL-A", {Qt::Key_A, Qt::ControlModifier}}, {"CTRL-C", {Qt::Key_C, Qt::ControlModifier}},
        {"CTRL-V", {Qt::Key_V, Qt::ControlModifier}},
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype close = keys.indexOf('>', i);
        // A "<" starts a special key only when a known name and ">" follow; otherwise it is typed
        // as itself. In "a<BS>" the "<" is at 1 and ">" at 4, so the name is the 2 characters from
        // 2, and i moves on to the ">".
        if (keys.at(i) == '<' && close > i && special.contains(keys.mid(i + 1, close - i - 1))) {
            const auto key = special.value(keys.mid(i + 1, close - i - 1));
            QTest::keyClick(target, key.first, key.second);
            i = close;
        } else {
            sendText(target, keys.mid(i, 1));
        }
    }
}

// One input line: the input statement's modes, the clipboard before the line opens (pasted with
// Ctrl+V while locked) and while it is open, the keys, and what the statement and screen get.
struct LineCase {
    const char* name;
    bool password;
    bool singleKey;
    // An empty string skips the paste before the line opens.
    const char* pasteBefore;
    const char* clipboard;
    const char* keys;
    // Whether the statement got its line, seen by the terminal being locked again.
    bool ended;
    // The content of InputBuffer, compared even when the line has not ended.
    const char* received;
    int length;         // InputLength: the buffer as of the last key that added to it
    const char* shown;  // after the earlier output "> "
};

// In the "clip" rows the buffer holds 4 bytes but InputLength starts at 0, so Enter and Backspace
// alone do nothing. Typing x makes the buffer "clipx" and the length 5; two Backspaces then leave
// "cli" and 3, while the screen loses only the x, as the paste was never shown. In single-key mode
// the first character or a whole paste ends the input without echo, and Backspace and Enter are
// passed over. The last row shows Backspace removing a whole character while the length counts
// bytes.
const LineCase kLineCases[] = {
    {"plain", false, false, "", "", "abc<ENTER>", true, "abc", 3, "> abc"},
    {"enter on an empty line", false, false, "", "", "<ENTER>", false, "", 0, "> "},
    {"enter, then a line", false, false, "", "", "<ENTER>x<ENTER>", true, "x", 1, "> x"},
    {"backspace at the start", false, false, "", "", "<BS><BS>ok<ENTER>", true, "ok", 2, "> ok"},
    {"backspace inside", false, false, "", "", "abc<BS><BS>d<ENTER>", true, "ad", 2, "> ad"},
    {"backspace past the typed", false, false, "", "", "ab<BS><BS><BS>", false, "", 0, "> "},
    {"password", true, false, "", "", "secret<ENTER>", true, "secret", 6, "> ******"},
    {"password backspace", true, false, "", "", "abc<BS>d<ENTER>", true, "abd", 3, "> ***"},
    {"getch", false, true, "", "", "q", true, "q", 1, "> "},
    {"getch ignores later keys", false, true, "", "", "qrs", true, "q", 1, "> "},
    {"getch past backspace, enter", false, true, "", "", "<BS><ENTER>k", true, "k", 1, "> "},
    {"paste before input", false, false, "clip", "", "x<ENTER>", true, "clipx", 5, "> x"},
    {"paste before, enter alone", false, false, "clip", "", "<ENTER>", false, "clip", 0, "> "},
    {"paste before, backspace first", false, false, "clip", "", "<BS><ENTER>", false, "clip", 0,
     "> "},
    {"paste before, backspaces", false, false, "clip", "", "x<BS><BS><ENTER>", true, "cli", 3,
     "> "},
    {"paste in the line", false, false, "", "pasted", "a<CTRL-V><ENTER>", true, "apasted", 7,
     "> apasted"},
    {"paste masked", true, false, "", "abc", "<CTRL-V><ENTER>", true, "abc", 3, "> ***"},
    {"paste ends getch", false, true, "", "zz", "<CTRL-V>", true, "zz", 2, "> "},
    {"empty clipboard", false, false, "", "", "<CTRL-V>a<ENTER>", true, "a", 1, "> a"},
    {"select all adds nothing", false, false, "", "", "a<CTRL-A>b<ENTER>", true, "ab", 2, "> ab"},
    {"utf-8 characters", false, false, "", "", "\u00e9<BS>\u00fc<ENTER>", true, "\u00fc", 2,
     "> \u00fc"},
};

}  // namespace

// Lets a LineCase travel through the test table, which stores its values as QVariant. The macro
// specialises a Qt template and so has to stand outside the namespace above.
Q_DECLARE_METATYPE(LineCase)

class TerminalWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void startsAsAnEmptyLockedTerminal() {
        Terminal t;
        QCOMPARE(t.window.size(), QSize(500, 277));
        QVERIFY(t.window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(t.window.windowTitle(), QString("Zoq Application"));
        QCOMPARE(t.window.palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(t.part<QLabel>("lblCaption")->text(), QString("Zoq Application"));
        QCOMPARE(t.part<QLabel>("lblCaption")->toolTip(), QString("Zoq Application"));
        QCOMPARE(t.part<QLabel>("lblCaption")->pos(), QPoint(32, 4));
        QCOMPARE(t.part("Image1")->geometry(), QRect(6, 3, 16, 16));
        QCOMPARE(t.part("picTleft")->geometry(), QRect(0, 0, 5, 22));
        QCOMPARE(t.part("imgClose")->toolTip(), QString("Close"));
        QCOMPARE(t.part("imgMinimize")->toolTip(), QString("Minimize"));
        QCOMPARE(t.part("imgClose")->size(), QSize(15, 15));
        QCOMPARE(t.part("resizer")->size(), QSize(12, 11));
        QCOMPARE(t.part("resizer")->cursor().shape(), Qt::SizeFDiagCursor);
        // The viewport is asked because it covers the text area, and its cursor is the one the
        // user sees there.
        QCOMPARE(t.window.terminalText().viewport()->cursor().shape(), Qt::ArrowCursor);
        // isHidden reports the part's own state, whereas isVisible would also depend on the window
        // being shown.
        QVERIFY(t.part("lblDebug")->isHidden());
        QVERIFY(t.part("txtDebug")->isHidden());
        QCOMPARE(t.part("txtDebug")->geometry(), QRect(56, 22, 441, 209));
        QPlainTextEdit& text = t.window.terminalText();
        QVERIFY(text.isReadOnly());
        QCOMPARE(text.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(text.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(text.palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(text.palette().color(QPalette::Text), QColor(Qt::white));
        // QFontInfo describes the font actually in use, which may differ from the one requested.
        QVERIFY(QFontInfo(text.font()).fixedPitch());
        QVERIFY(t.frontend.isLocked());
        QVERIFY(t.shown().isEmpty());
    }

    void layoutFollowsEveryResize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("initial") << QSize(500, 277);
        QTest::newRow("large") << QSize(900, 640);
        QTest::newRow("narrow") << QSize(120, 60);
        QTest::newRow("tiny") << QSize(1, 1);
    }
    void layoutFollowsEveryResize() {
        QFETCH(QSize, size);
        Terminal t;
        // Going through another size first makes every row, the initial size included, arrive by a
        // real resize.
        t.window.resize(900, 500);
        t.window.resize(size);
        QCOMPARE(t.window.size(), size);
        const int w = size.width();
        const int h = size.height();
        // The buttons and the grip keep their distance from the right and bottom edges even when
        // that puts them outside the window: at width 1 the close button sits at x = -19.
        QCOMPARE(t.part("picTright")->pos(), QPoint(w - 4, 0));
        QCOMPARE(t.part("imgClose")->pos(), QPoint(w - 20, 4));
        QCOMPARE(t.part("imgMinimize")->pos(), QPoint(w - 36, 4));
        QCOMPARE(t.part("resizer")->pos(), QPoint(w - 12, h - 11));
        // The text box takes everything below the 22-pixel title bar. At height 1 the difference
        // is -21, which is held to 0.
        QCOMPARE(t.window.terminalText().geometry(), QRect(0, 22, w, std::max(0, h - 22)));
        // The log pane and the caption keep their places at every size.
        QCOMPARE(t.part("txtDebug")->geometry(), QRect(56, 22, 441, 209));
        QCOMPARE(t.part("lblCaption")->pos(), QPoint(32, 4));
        t.frontend.append("still typing");
        QCOMPARE(t.shown(), QString("still typing"));
    }

    void titleBarIsPaintedAcrossTheWidth() {
        Terminal t;
        t.window.resize(333, 100);
        const QImage picture = t.window.grab().toImage();
        // The samples include the first and last columns of the 333-pixel window, so a bar that
        // stops short of either edge fails. Rows 1 and 20 both lie inside the title bar, and the
        // black pixel checked afterwards lies in the text box.
        for (int x : {0, 3, 100, 250, 330, 332}) {
            for (int y : {1, 20}) {
                const QColor colour = picture.pixelColor(x, y);
                QVERIFY2(colour.blue() > colour.red() + 40, qPrintable(QString::number(x)));
            }
        }
        QCOMPARE(picture.pixelColor(100, 40), QColor(Qt::black));
    }

    void titleChangesLabelTooltipAndCaption() {
        Terminal t;
        t.frontend.setTitle("Guess \xE2\x82\xAC");
        QCOMPARE(t.part<QLabel>("lblCaption")->text(), QString::fromUtf8("Guess €"));
        QCOMPARE(t.part<QLabel>("lblCaption")->toolTip(), QString::fromUtf8("Guess €"));
        QCOMPARE(t.window.windowTitle(), QString::fromUtf8("Guess €"));
        // setTitle changes the label, its tooltip and the window title together, while this call
        // changes only the label's text; the window title must stay as it was.
        t.frontend.setCaptionLabel("Finished - [" + t.frontend.captionLabel() + "]");
        QCOMPARE(t.part<QLabel>("lblCaption")->text(), QString::fromUtf8("Finished - [Guess €]"));
        QCOMPARE(t.window.windowTitle(), QString::fromUtf8("Guess €"));
        // The label is refitted to its text, so the longer caption is not cut off.
        QCOMPARE(t.part<QLabel>("lblCaption")->width(),
                 t.part<QLabel>("lblCaption")->sizeHint().width());
    }

    void controlsHideAndShow() {
        Terminal t;
        t.frontend.setControlsVisible(false);
        QVERIFY(t.part("imgClose")->isHidden());
        QVERIFY(t.part("imgMinimize")->isHidden());
        t.frontend.setControlsVisible(true);
        QVERIFY(!t.part("imgClose")->isHidden());
        QVERIFY(!t.part("imgMinimize")->isHidden());
    }

    void developerLabelTogglesTheLogPane() {
        Terminal t;
        t.frontend.setDeveloperLabelVisible(true);
        QWidget* label = t.part("lblDebug");
        QVERIFY(label->isVisible());
        QCOMPARE(label->pos(), QPoint(320, 4));
        QCOMPARE(t.part<QLabel>("lblDebug")->text(), QString("DEVELOPER MODE"));
        // Logged while the pane is still hidden; the lines must be there when it opens.
        t.frontend.debugLogAppended("created x\r\n");
        t.frontend.debugLogAppended("created y\r\n");
        QTest::mouseClick(label, Qt::LeftButton);
        QWidget* pane = t.part("txtDebug");
        QVERIFY(pane->isVisible());
        QCOMPARE(t.window.debugPane().toPlainText(), QString("created x\ncreated y\n"));
        // characterCount includes the final paragraph separator, so the last caret position is one
        // less.
        QCOMPARE(t.window.debugPane().textCursor().position(),
                 t.window.debugPane().document()->characterCount() - 1);
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(pane->isHidden());
        QCOMPARE(pane->geometry(), QRect(56, 22, 441, 209));
    }

    void minimizeButtonMinimizes() {
        Terminal t;
        auto* minimize = t.part<ImageButton>("imgMinimize");
        QTest::mousePress(minimize, Qt::LeftButton);
        QVERIFY(minimize->isPressed());
        QTest::mouseRelease(minimize, Qt::LeftButton);
        QVERIFY(!minimize->isPressed());
        // Polled, because the window may be minimised only after the release has returned.
        QTRY_VERIFY(t.window.isMinimized());
    }

    void showSourceReplacesTheText() {
        Terminal t;
        t.rt.FullScript = "screenout \"hi\";\r\nend;";
        t.frontend.append("old output");
        QMenu& menu = t.window.sourceMenu();
        QCOMPARE(menu.title(), QString("Main"));
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions().first()->text(), QString("Show Source"));
        // Ctrl with the right button must not open the menu; Shift with it does.
        QTest::mouseClick(t.part("Image1"), Qt::RightButton, Qt::ControlModifier);
        QVERIFY(!menu.isVisible());
        QTest::mouseClick(t.part("Image1"), Qt::RightButton, Qt::ShiftModifier);
        QTRY_VERIFY(menu.isVisible());
        menu.actions().first()->trigger();
        // The stored text is the script byte for byte, CR LF included, and "old output" is gone;
        // the view shows each CR LF as one break.
        QCOMPARE(t.frontend.text(), t.rt.FullScript);
        QCOMPARE(t.shown(), QString("screenout \"hi\";\nend;"));
    }

    void textChangesKeepTheCaretAtTheEnd() {
        Terminal t;
        // Sixty lines are more than the window can show, so the caret at the end lies well past
        // the first screenful.
        for (int i = 0; i < 60; ++i)
            t.frontend.append("line of output\r\n");
        QPlainTextEdit& text = t.window.terminalText();
        QCOMPARE(text.textCursor().position(), text.document()->characterCount() - 1);
        t.frontend.setText("short");
        QCOMPARE(text.textCursor().position(), 5);
        t.frontend.setCaret(2);
        QCOMPARE(text.textCursor().position(), 2);
    }

    // Two megabytes without a line break, shown at once and painted, the caret at its end, and
    // the line editor still working after it.
    void aHugeLineShowsAtOnce() {
        Terminal t;
        const std::string line(2 * 1024 * 1024, 'w');
        t.frontend.append(line);
        t.window.repaint();
        QCoreApplication::processEvents();
        QPlainTextEdit& text = t.window.terminalText();
        QCOMPARE(text.textCursor().position(), text.document()->characterCount() - 1);
        QString joined = t.shown();
        // Breaks are taken out before comparing, so the view may show the long line in pieces as
        // long as no character is lost or moved.
        joined.remove(u'\n');
        QCOMPARE(joined, QString::fromStdString(line));
        t.openInput(false, false);
        type(&text, "ok<ENTER>");
        QCOMPARE(t.rt.InputBuffer, std::string("ok"));
        QString after = t.shown();
        after.remove(u'\n');
        // The two more characters are the echoed "ok"; together with the check of the ending this
        // shows that the echo joined the output directly.
        QCOMPARE(after.size(), joined.size() + 2);
        QVERIFY(after.endsWith("wwok"));
    }

    void lineEditor_data() {
        QTest::addColumn<LineCase>("c");
        for (const LineCase& c : kLineCases)
            QTest::newRow(c.name) << c;
    }
    void lineEditor() {
        QFETCH(LineCase, c);
        Terminal t;
        QWidget* text = &t.window.terminalText();
        t.frontend.append("> ");
        if (*c.pasteBefore) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasteBefore));
            type(text, "<CTRL-V>");
            // A paste while locked goes into InputBuffer but leaves the screen unchanged.
            QCOMPARE(t.shown(), QString("> "));
        }
        // Set even when the row's text is empty, so that nothing from the paste above or an
        // earlier row remains on the clipboard.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        t.openInput(c.password, c.singleKey);
        type(text, QString::fromUtf8(c.keys));
        QCOMPARE(t.frontend.isLocked(), c.ended);
        QCOMPARE(t.rt.InputBuffer, std::string(c.received));
        QCOMPARE(static_cast<int>(t.rt.InputLength), c.length);
        QCOMPARE(t.shown(), QString::fromUtf8(c.shown));
        // The stored bytes and the view are checked against the same text, which works because no
        // row puts a line break on the screen.
        QCOMPARE(t.frontend.text(), std::string(c.shown));
    }

    void lockedTerminalIgnoresTyping() {
        Terminal t;
        t.frontend.append("output");
        // Typed characters are dropped while locked, unlike a paste, which is kept for the next
        // input.
        type(&t.window.terminalText(), "abc<BS><ENTER>");
        QCOMPARE(t.shown(), QString("output"));
        QVERIFY(t.rt.InputBuffer.empty());
    }

    void copySelectsAndCopiesWhileLocked() {
        Terminal t;
        t.frontend.append("first\r\nsecond");
        QGuiApplication::clipboard()->setText("kept");
        type(&t.window.terminalText(), "<CTRL-C>");
        // Without a selection, Ctrl+C must leave the clipboard as it was.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
        type(&t.window.terminalText(), "<CTRL-A><CTRL-C>");
        // What is copied is the text as shown, so the CR LF of the output arrives as a single LF.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("first\nsecond"));
        QCOMPARE(t.shown(), QString("first\nsecond"));
    }

    void anyKeyClearsWaitingForKey() {
        Terminal t;
        t.rt.WaitingForKey = true;
        // A modifier alone is enough, and so is F5 below: the flag reacts to the key press, not to
        // any text it brings.
        QTest::keyClick(&t.window.terminalText(), Qt::Key_Shift);
        QVERIFY(!t.rt.WaitingForKey);
        t.rt.WaitingForKey = true;
        QTest::keyClick(&t.window.terminalText(), Qt::Key_F5);
        QVERIFY(!t.rt.WaitingForKey);
    }

    // Output written while the line is open (a socket event) is not erased by Backspace.
    void backspaceKeepsOutputWrittenDuringTheInput() {
        Terminal t;
        t.openInput(false, false);
        type(&t.window.terminalText(), "ab");
        t.frontend.append("[event]");
        type(&t.window.terminalText(), "<BS><BS>");
        // Both Backspaces empty the buffer, but the screen now ends in "[event]" instead of the
        // typed "ab", so nothing is erased there.
        QCOMPARE(t.shown(), QString("ab[event]"));
        QVERIFY(t.rt.InputBuffer.empty());
        // The c is echoed after "[event]" and is the last thing on the screen again, so this
        // Backspace does erase it.
        type(&t.window.terminalText(), "c<BS>");
        QCOMPARE(t.shown(), QString("ab[event]"));
    }

    void inputLineHasALimit() {
        Terminal t;
        QGuiApplication::clipboard()->setText(QString(40000, 'x'));
        t.openInput(false, false);
        // The paste alone fills the line to kMaxInputLength, y and z no longer fit, and Enter
        // still ends the input. The limit has to stay below the pasted 40000 characters for this
        // to hold.
        type(&t.window.terminalText(), "<CTRL-V>yz<ENTER>");
        QCOMPARE(t.rt.InputBuffer.size(), kMaxInputLength);
        QCOMPARE(static_cast<size_t>(t.rt.InputLength), kMaxInputLength);
        QVERIFY(t.frontend.isLocked());
    }

    void hiddenWindowStillServesTheLine() {
        Terminal t;
        t.frontend.hideWindow();
        QVERIFY(!t.window.isVisible());
        t.openInput(false, false);
        // The keys are sent straight to the widget, so they arrive although the window is not on
        // the screen.
        type(&t.window.terminalText(), "ok<ENTER>");
        QCOMPARE(QString::fromStdString(t.rt.InputBuffer), QString("ok"));
        QVERIFY(t.frontend.isLocked());
    }

    void messageBoxes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shownIcon");
        QTest::newRow("box") << QByteArray("Hello\r\nthere") << QByteArray("Zoq Application")
                             << int(BoxIcon::Warning) << int(QMessageBox::Warning);
        QTest::newRow("invalid type")
            << QByteArray("Link error: Incorrect application type.  Please recompile.\r\n\r\nIf")
            << QByteArray("Invalid App Type") << int(BoxIcon::Critical)
            << int(QMessageBox::Critical);
    }
    void messageBoxes() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, title);
        QFETCH(int, icon);
        QFETCH(int, shownIcon);
        Terminal t;
        QString seenText, seenTitle;
        int seenIcon = -1;
        QMessageBox::StandardButtons buttons;
        // messageBox does not return until the box is closed, so the timer is set beforehand and
        // fires inside the box's own event loop. It notes what is shown and accepts the box;
        // without that the test would hang.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no message box up the values keep their initial state, and the icon -1 then
            // fails the comparison below.
            if (!box) return;
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            buttons = box->standardButtons();
            box->accept();
        });
        t.frontend.messageBox(text.toStdString(), title.toStdString(), static_cast<BoxIcon>(icon));
        // The text goes through the same decoding as terminal output, so CR LF becomes one break.
        QCOMPARE(seenText, decodeTerminalText(text.toStdString()));
        QCOMPARE(seenTitle, QString::fromLatin1(title));
        QCOMPARE(seenIcon, shownIcon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void closeButtonAndWindowCloseAskToClose() {
        Runtime rt;
        // The window is built directly on a frontend whose event and message functions do nothing,
        // so the close requests reach only the counter below.
        struct Silent : Frontend {
            void processEvents() override {}
            void waitForEvents(int) override {}
            void messageBox(const std::string&, const std::string&, BoxIcon) override {}
        } silent;
        TerminalWindow window(rt, silent);
        window.show();
        int requests = 0;
        window.onCloseRequest([&requests] { ++requests; });
        auto* close = window.findChild<ImageButton*>("imgClose");
        QTest::mousePress(close, Qt::LeftButton);
        QVERIFY(close->isPressed());
        QTest::mouseRelease(close, Qt::LeftButton);
        QCOMPARE(requests, 0);  // it runs from the event loop
        QTRY_COMPARE(requests, 1);
        // An ordinary close is refused and turned into a request, which leaves the window visible;
        // the handler decides what happens next.
        QVERIFY(!window.close());
        QTRY_COMPARE(requests, 2);
        QVERIFY(window.isVisible());
        // Closes without asking. Events are processed once more before the count is compared, so
        // that a request still queued would be noticed.
        window.closeForGood();
        QVERIFY(!window.isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(requests, 2);
    }

    void dragAndResizeFollowThePointerWithoutASystemMove() {
        Terminal t;
        t.window.move(100, 100);
        const QPoint start = t.window.pos();
        QWidget* caption = t.part("lblCaption");
        QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(5, 5));
        // Built by hand to state that the left button is held during the move: no button changed,
        // and LeftButton is in the set of pressed ones. The global position is worked out before
        // the window moves.
        QMouseEvent drag(QEvent::MouseMove, QPointF(25, 15), caption->mapToGlobal(QPointF(25, 15)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(caption, &drag);
        QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(25, 15));
        // The pointer went from (5, 5) to (25, 15) within the caption, so the window moves by (20,
        // 10).
        QCOMPARE(t.window.pos(), start + QPoint(20, 10));
        QWidget* grip = t.part("resizer");
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(2, 2));
        QMouseEvent pull(QEvent::MouseMove, QPointF(42, 32), grip->mapToGlobal(QPointF(42, 32)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &pull);
        // The pull from (2, 2) to (42, 32) adds 40 and 30 to the initial 500 by 277. The close
        // button follows to 540 - 20 = 520.
        QCOMPARE(t.window.size(), QSize(540, 307));
        QCOMPARE(t.part("imgClose")->pos(), QPoint(520, 4));
    }
};

QTEST_MAIN(TerminalWindowTest)
#include "terminal_window_test.moc"
