// The fixed-pitch font of the terminal, its developer log pane and the error dialog's debug pane,
// on the font set of this machine and, in a child process, on font sets where the easy choices
// are traps: fontconfig resolves the generic "monospace" to a proportional face, and a family
// named "Terminal" is installed that is proportional (or, in the other set, fixed-pitch). The
// faces come from fonts-dejavu-core, which scripts/setup installs.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "ChildProcess.h"
#include "Runtime.h"
#include "diagnostics/qt/ErrorDialogWindow.h"
#include "terminal/qt/FontChoice.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

namespace {

// Compares the face each pane really ends up with, not the family it asked for. The executable has
// two roles: normally it runs the test slots, and under the scenario "fonts" it prints one line
// per pane and exits. The trapped cases write a fontconfig file, start that second role with
// FONTCONFIG_FILE naming it, and check the printed lines. A separate process is needed because the
// fonts are already loaded in the process that runs the tests.
const QString kFaces = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

// One line per pane: "NAME: fixed=0|1 family=FAMILY".
QByteArray describe(const char* name, const QFont& font) {
    // QFont only repeats the request; QFontInfo tells which face was matched to it, and that is
    // what counts here.
    const QFontInfo resolved(font);
    return QByteArray(name) + ": fixed=" + QByteArray::number(resolved.fixedPitch()) +
           " family=" + resolved.family().toUtf8() + "\n";
}

// In the child: what the system offers and what each pane got.
QByteArray describeFonts() {
    // The names before each colon are the keys that trappedFontSets looks up, so both places must
    // change together.
    QByteArray out;
    out += "Terminal installed: " +
           QByteArray::number(QFontDatabase::families().contains(QStringLiteral("Terminal"))) +
           "\n";
    out += describe("system fixed", QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Runtime rt;
    WindowFrontend frontend(rt);
    out += describe("terminal", frontend.window().terminalText().font());
    // The lookup goes by object name and type and gives null without a match, so txtDebug must
    // stay the name of a QPlainTextEdit in both the window and the error form.
    out += describe("log pane", frontend.window().findChild<QPlainTextEdit*>("txtDebug")->font());
    ErrorForm form(ErrorDialogContent{});
    out += describe("error pane", form.findChild<QPlainTextEdit*>("txtDebug")->font());
    return out;
}

// A fontconfig set: the machine's fonts, one more face renamed "Terminal", and "monospace"
// resolving to the proportional DejaVu Sans first.
QString writeTrapConfig(const QTemporaryDir& folder, const QString& terminalFace) {
    // The face is copied to a path of its own so that the renaming rule below hits this copy alone
    // and the machine's DejaVu faces keep their names. An empty result means that the copy or the
    // configuration could not be made.
    const QString face = folder.filePath("fonts/terminal.ttf");
    QDir().mkpath(folder.filePath("fonts"));
    // A cache inside the temporary folder keeps the renamed family out of the user's own
    // fontconfig cache.
    QDir().mkpath(folder.filePath("cache"));
    if (!QFile::copy(kFaces + terminalFace, face)) return QString();
    const QString config = folder.filePath("fonts.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    // The scan rule renames the one file whose path equals %3. The pattern rule puts DejaVu Sans
    // ahead of "monospace" with a strong binding, so it wins over the fonts the included system
    // configuration prefers for that name. All three paths are filled in by one arg call, which
    // does not look for markers inside the text it has just inserted.
    file.write(
        QStringLiteral(
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
            "<fontconfig>\n<dir>%1</dir>\n<cachedir>%2</cachedir>\n"
            "<match target=\"scan\"><test name=\"file\"><string>%3</string></test>"
            "<edit name=\"family\" mode=\"assign\"><string>Terminal</string></edit></match>\n"
            "<match target=\"pattern\"><test name=\"family\"><string>monospace</string>"
            "</test><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
            "<string>DejaVu Sans</string></edit></match>\n"
            "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
            "</fontconfig>\n")
            .arg(folder.filePath("fonts"), folder.filePath("cache"), face)
            .toUtf8());
    // The file object is destroyed on return, which flushes and closes it before a child can read
    // it.
    return config;
}

// Turns "terminal: fixed=1 family=Terminal" into the key "terminal" and the value "fixed=1
// family=Terminal". The empty piece after the last newline has no colon and is skipped; a repeated
// name keeps its last value.
QMap<QByteArray, QByteArray> linesByName(const QByteArray& out) {
    QMap<QByteArray, QByteArray> lines;
    for (const QByteArray& line : out.split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        if (colon > 0) lines.insert(line.left(colon), line.mid(colon + 2));
    }
    return lines;
}

}  // namespace

class FontChoiceTest : public QObject {
    Q_OBJECT

  private slots:
    void choosesAnInstalledFixedPitchFace_data() {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<double>("pointSize");
        QTest::addColumn<QString>("family");  // the face expected, empty for any fixed-pitch one
        QTest::newRow("a fixed-pitch preference")
            << QStringList{"DejaVu Sans Mono"} << 9.0 << "DejaVu Sans Mono";
        QTest::newRow("a proportional preference") << QStringList{"DejaVu Sans"} << 9.0 << "";
        QTest::newRow("a missing face") << QStringList{"No Such Face 4711"} << 9.0 << "";
        // The search has to go on past an unsuitable first entry and not fall back at once.
        QTest::newRow("proportional, then fixed")
            << QStringList{"DejaVu Serif", "DejaVu Sans Mono"} << 12.0 << "DejaVu Sans Mono";
        QTest::newRow("no preference") << QStringList{} << 8.25 << "";
    }
    void choosesAnInstalledFixedPitchFace() {
        QFETCH(QStringList, preferred);
        QFETCH(double, pointSize);
        QFETCH(QString, family);
        const QFont font = fixedPitchFont(preferred, pointSize);
        const QFontInfo resolved(font);
        QVERIFY(resolved.fixedPitch());
        // The row with 8.25 shows that a fractional size is kept and not rounded.
        QCOMPARE(font.pointSizeF(), pointSize);
        if (!family.isEmpty()) QCOMPARE(resolved.family(), family);
        // With no family expected, every preference in the row must have been passed over. In
        // "proportional, then fixed" only DejaVu Serif is checked here, as DejaVu Sans Mono is the
        // expected face.
        for (const QString& rejected : preferred)
            if (rejected != family) QVERIFY(resolved.family() != rejected);
    }

    void everyPaneIsFixedPitchOnThisMachine() {
        Runtime rt;
        WindowFrontend frontend(rt);
        QVERIFY(QFontInfo(frontend.window().terminalText().font()).fixedPitch());
        QCOMPARE(frontend.window().terminalText().font().pointSizeF(), 9.0);
        QVERIFY(QFontInfo(frontend.window().findChild<QPlainTextEdit*>("txtDebug")->font())
                    .fixedPitch());
    }

    void trappedFontSets_data() {
        QTest::addColumn<QString>("terminalFace");
        // The exact text expected after "terminal: ", or empty when the face named Terminal must
        // be turned down.
        QTest::addColumn<QByteArray>("terminal");
        QTest::newRow("a proportional Terminal") << "DejaVuSans.ttf" << QByteArray();
        QTest::newRow("a fixed-pitch Terminal")
            << "DejaVuSansMono.ttf" << QByteArray("fixed=1 family=Terminal");
    }
    void trappedFontSets() {
        QFETCH(QString, terminalFace);
        QFETCH(QByteArray, terminal);
        // Must outlive the child, since its destructor deletes the font and the configuration.
        QTemporaryDir folder;
        const QString config = writeTrapConfig(folder, terminalFace);
        QVERIFY(!config.isEmpty());
        QProcessEnvironment environment;
        environment.insert("FONTCONFIG_FILE", config);
        const ChildResult run = runScenario("fonts", environment);
        QCOMPARE(run.status, 0);
        const QMap<QByteArray, QByteArray> lines = linesByName(run.out);
        // The trap is real: the system's own choice is proportional here.
        QCOMPARE(lines.value("Terminal installed"), QByteArray("1"));
        // Without this the remaining checks could pass on a font set that holds no trap at all.
        QVERIFY2(lines.value("system fixed").startsWith("fixed=0"), run.out.constData());
        if (terminal.isEmpty()) {
            QVERIFY2(lines.value("terminal").startsWith("fixed=1"), run.out.constData());
            // Being fixed-pitch is not enough: the proportional face named Terminal must not be
            // the one picked.
            QVERIFY2(!lines.value("terminal").endsWith("=Terminal"), run.out.constData());
        } else {
            QCOMPARE(lines.value("terminal"), terminal);
        }
        QVERIFY2(lines.value("log pane").startsWith("fixed=1"), run.out.constData());
        QVERIFY2(lines.value("error pane").startsWith("fixed=1"), run.out.constData());
    }
};

int main(int argc, char** argv) {
    // Comes before the scenario check because the child also creates widgets and queries the font
    // database.
    QApplication application(argc, argv);
    if (scenarioName() == "fonts") {
        const QByteArray out = describeFonts();
        std::fwrite(out.data(), 1, static_cast<size_t>(out.size()), stdout);
        return 0;
    }
    FontChoiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "font_choice_test.moc"
