// Dialogs and boxes on small screens: the error dialog in both widths ("View Debug" widens it)
// and message boxes with long texts stay inside the available screen geometry. Each screen is an
// offscreen screen of its own size in a child process; the child writes one line per window
// shown, and the parent checks every one against the screen.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "ChildProcess.h"
#include "Runtime.h"
#include "diagnostics/qt/ErrorDialogWindow.h"
#include "terminal/qt/ScreenFit.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

namespace {

// A child process started on a small offscreen screen opens the error dialog and two message boxes
// and prints the rectangle of each as a "name: x,y wxh" line. The parent writes the screen
// configuration, starts the child through runScenario, parses the lines back into rectangles by
// name and checks them against the screen. The writing and parsing helpers must therefore agree on
// the format. The placement arithmetic of fitInside is tested apart from this, directly in the
// parent.
QByteArray rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toUtf8();
}

// Text that does not give all four numbers becomes a null rectangle, which no screen contains, so
// a garbled line fails the checks instead of slipping through.
QRect rectFrom(const QByteArray& text) {
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(text.constData(), "%d,%d %dx%d", &x, &y, &w, &h) != 4) return QRect();
    return QRect(x, y, w, h);
}

QByteArray line(const char* name, const QRect& rect) {
    return QByteArray(name) + ": " + rectText(rect) + "\n";
}

// Developer mode is on because "View Debug", which the child presses, is hidden without it.
ErrorDialogContent devContent() {
    ErrorDialogContent content;
    content.kind = "Run-Time Error";
    content.message = "Division by zero";
    content.function = "main (PID: 1)";
    content.character = "12";
    content.devMode = true;
    content.debugText = "Function call trace: \r\n\r\nmain\r\n";
    return content;
}

// A message box shown by the box statement's path; it is read and closed once it is up.
QByteArray boxGeometry(WindowFrontend& frontend, const std::string& text) {
    QByteArray out;
    // Set up before messageBox is called, since that call holds the function until the box closes;
    // the timer fires in the event loop that runs meanwhile. The geometry has to be read before
    // close().
    QTimer::singleShot(50, [&out] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        out = line("box", box->frameGeometry());
        box->close();
    });
    frontend.messageBox(text, "Title", BoxIcon::Warning);
    return out;
}

// The child: the screen, then every window shown on it.
QByteArray describeWindows() {
    QByteArray out = line("screen", QGuiApplication::primaryScreen()->availableGeometry());
    ErrorForm form(devContent());
    form.show();
    QTest::qWait(20);
    out += line("dialog", form.frameGeometry());
    // On the 640-wide screen the widened form is expected to fill the width, so staying at x = 300
    // would end it at 940. The click must move the form as well as widen it.
    form.move(300, 40);  // where a window manager might have put it
    QTest::qWait(20);
    out += line("moved dialog", form.frameGeometry());
    form.findChild<QPushButton*>("cmdDebug")->click();
    QTest::qWait(20);
    out += line("widened dialog", form.frameGeometry());
    // The pane's geometry and form.rect() are both in the form's own coordinates, so these two
    // lines compare with each other, not with the screen.
    out += line("debug pane", QRect(form.findChild<QPlainTextEdit*>("txtDebug")->geometry()));
    out += line("dialog inside", form.rect());
    form.close();
    Runtime rt;
    WindowFrontend frontend(rt);
    rt.frontend = &frontend;
    frontend.showWindow();
    // This corner lies outside a 640x480 screen, so a box placed relative to the window could end
    // up off it.
    frontend.window().move(700, 500);
    // One word of 400 letters with no place to break strains the width; the 60 short lines below
    // strain the height.
    out += boxGeometry(frontend, std::string(400, 'W'));
    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += "line\r\n";
    out += boxGeometry(frontend, lines);
    return out;
}

// The folder must outlive the child, which reads the file at start-up. An empty result means that
// the file could not be opened.
QString screenConfig(const QTemporaryDir& folder, QSize size) {
    const QString path = folder.filePath("screens.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": "
                              "%1, \"height\": %2, \"dpi\": 96, \"dpr\": 1}]}")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    return path;
}

// A repeated name collects its rectangles in printing order, which is how both boxes arrive under
// "box". Pieces without a separator, such as the empty one after the last newline, are skipped.
QMap<QByteArray, QList<QRect>> rectsByName(const QByteArray& out) {
    QMap<QByteArray, QList<QRect>> rects;
    for (const QByteArray& text : out.split('\n')) {
        const qsizetype colon = text.indexOf(": ");
        if (colon > 0) rects[text.left(colon)].append(rectFrom(text.mid(colon + 2)));
    }
    return rects;
}

}  // namespace

class DialogGeometryTest : public QObject {
    Q_OBJECT

  private slots:
    void fitInsideMovesAsLittleAsNeeded_data() {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("inside stays") << QRect(10, 20, 400, 300) << QRect(10, 20, 400, 300);
        // 300 + 744 = 1044 is 20 past the edge at 1024, so x drops to 280. In the next row 700 +
        // 300 = 1000 is 232 past 768, giving y = 468.
        QTest::newRow("past the right edge")
            << QRect(300, 10, 744, 262) << QRect(280, 10, 744, 262);
        QTest::newRow("past the bottom") << QRect(0, 700, 400, 300) << QRect(0, 468, 400, 300);
        QTest::newRow("above and left") << QRect(-50, -9, 400, 300) << QRect(0, 0, 400, 300);
        // A rectangle too wide to fit keeps its size and starts at the left edge, so the overflow
        // is on the right.
        QTest::newRow("wider than the screen")
            << QRect(200, 0, 2000, 100) << QRect(0, 0, 2000, 100);
        QTest::newRow("exactly the screen") << QRect(5, 5, 1024, 768) << QRect(0, 0, 1024, 768);
    }
    void fitInsideMovesAsLittleAsNeeded() {
        QFETCH(QRect, wanted);
        QFETCH(QRect, fitted);
        QCOMPARE(fitInside(wanted, QRect(0, 0, 1024, 768)), fitted);
        // Shifting the input and the screen alike must shift the answer alike; code that took the
        // screen's width for its right edge would fail here.
        const QRect offset(100, 50, 1024, 768);  // a screen that does not start at 0,0
        QCOMPARE(fitInside(wanted.translated(100, 50), offset), fitted.translated(100, 50));
    }

    void windowsStayOnSmallScreens_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("fullWidth");  // "View Debug" has room for the whole width
        QTest::newRow("1024x768") << QSize(1024, 768) << true;
        QTest::newRow("800x600") << QSize(800, 600) << true;
        QTest::newRow("640x480") << QSize(640, 480) << false;
    }
    void windowsStayOnSmallScreens() {
        QFETCH(QSize, screen);
        QFETCH(bool, fullWidth);
        QTemporaryDir folder;
        const QString config = screenConfig(folder, screen);
        QVERIFY(!config.isEmpty());
        QProcessEnvironment environment;
        // runScenario inserts the extra variables last, so this replaces its plain "offscreen"
        // platform.
        environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        const ChildResult run = runScenario("windows", environment);
        QCOMPARE(run.status, 0);
        const auto rects = rectsByName(run.out);
        // If the child did not get the requested screen, the containment checks below would prove
        // nothing.
        QCOMPARE(rects.value("screen").value(0), QRect(QPoint(0, 0), screen));
        // "moved dialog" is left out because the child itself chose that position.
        for (const char* name : {"dialog", "widened dialog", "box"}) {
            // Without this check a window that was never printed would pass, as the inner loop
            // would have nothing to test.
            QVERIFY2(!rects.value(name).isEmpty(), name);
            for (const QRect& shown : rects.value(name))
                QVERIFY2(QRect(QPoint(0, 0), screen).contains(shown),
                         (QByteArray(name) + " at " + rectText(shown)).constData());
        }
        QCOMPARE(rects.value("box").size(), 2);
        if (fullWidth) {
            QCOMPARE(rects.value("dialog inside").value(0).width(), ErrorForm::kWideWidth);
        } else {
            QCOMPARE(rects.value("widened dialog").value(0).width(), screen.width());
        }
        QVERIFY(rects.value("dialog inside").value(0).contains(rects.value("debug pane").value(0)));
        QVERIFY(rects.value("debug pane").value(0).width() > 100);
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (scenarioName() == "windows") {
        const QByteArray out = describeWindows();
        std::fwrite(out.data(), 1, static_cast<size_t>(out.size()), stdout);
        return 0;
    }
    DialogGeometryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialog_geometry_test.moc"
