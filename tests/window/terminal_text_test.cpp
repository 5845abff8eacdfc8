// How the terminal's bytes look in the text box: the decoding rules, the settled prefix that
// incremental drawing relies on, and the mirror that keeps a view equal to the bytes through any
// sequence of appends and replacements.
#include <QPlainTextEdit>
#include <QtTest>
#include <random>
#include <string>

#include "terminal/qt/TerminalCodec.h"
#include "terminal/qt/TextMirror.h"

using namespace zoq;

namespace {

std::string bytes(const QByteArray& raw) {
    return raw.toStdString();
}

}  // namespace

class TerminalTextTest : public QObject {
    Q_OBJECT

  private slots:
    // Valid UTF-8 sequences decode as such, and a byte that belongs to none is shown as its
    // Windows-1252 character, so both encodings can appear in one text.
    void decodesBytes_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QByteArray("abc") << QString("abc");
        QTest::newRow("crlf is one break") << QByteArray("a\r\nb") << QString("a\nb");
        QTest::newRow("lone cr and lf") << QByteArray("a\rb\nc") << QString("a\nb\nc");
        QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << QString("a\n\nb");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9") << QString::fromUtf8("café");
        QTest::newRow("latin bytes") << QByteArray("\xE9t\xE9") << QString::fromUtf8("été");
        QTest::newRow("windows-1252 euro") << QByteArray("\x80\x99") << QString::fromUtf8("€™");
        QTest::newRow("utf-8 euro") << QByteArray("\xE2\x82\xAC") << QString::fromUtf8("€");
        // C0 AF would be a two-byte form of "/", which UTF-8 forbids, so each byte is shown on its
        // own. The same goes for the next row, whose three bytes would encode a surrogate.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString::fromUtf8("À¯");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf8("í\u00A0€");
        QTest::newRow("four bytes")
            << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\U0001F600");
        QTest::newRow("cut sequence") << QByteArray("\xE2\x82") << QString::fromUtf8("â‚");
    }
    void decodesBytes() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, shown);
        QCOMPARE(decodeTerminalText(bytes(raw)), shown);
    }

    // The settled length counts the leading bytes whose look no later byte can change. "ab\r"
    // settles 2, since a following LF would join the CR into one break; E2 82 stays open because
    // AC would make it a euro sign, while an x after E2 settles everything.
    void settlesAllButAPendingEnd_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("settled");
        QTest::newRow("plain") << QByteArray("ab") << 2;
        QTest::newRow("final cr may pair") << QByteArray("ab\r") << 2;
        QTest::newRow("crlf") << QByteArray("ab\r\n") << 4;
        QTest::newRow("unfinished sequence") << QByteArray("ab\xE2\x82") << 2;
        QTest::newRow("broken sequence") << QByteArray("ab\xE2x") << 4;
        QTest::newRow("finished sequence") << QByteArray("\xE2\x82\xAC") << 3;
        QTest::newRow("stray continuation") << QByteArray("\x82") << 1;
    }
    void settlesAllButAPendingEnd() {
        QFETCH(QByteArray, raw);
        QFETCH(int, settled);
        QCOMPARE(static_cast<int>(settledLength(bytes(raw))), settled);
    }

    // CR and LF count as two characters here, although the view shows the pair as one break. A
    // byte outside any valid sequence is a character of length 1, and only empty text gives 0.
    void splitsCharacters() {
        const std::vector<std::string_view> parts =
            splitCharacters("a\xC3\xA9\xE9\xE2\x82\xAC\r\n");
        const std::vector<std::string_view> expected = {"a",  "\xC3\xA9", "\xE9", "\xE2\x82\xAC",
                                                        "\r", "\n"};
        QVERIFY(parts == expected);
        QCOMPARE(lastCharacterLength("ab\xC3\xA9"), size_t(2));
        QCOMPARE(lastCharacterLength("ab\xF0\x9F\x98\x80"), size_t(4));
        QCOMPARE(lastCharacterLength("ab\xA9"), size_t(1));
        QCOMPARE(lastCharacterLength("\xE9"), size_t(1));
        QCOMPARE(lastCharacterLength(""), size_t(0));
    }

    // One byte at a time, as WriteText types: the view always shows what the bytes say.
    void mirrorFollowsTypingByteByByte() {
        QPlainTextEdit view;
        TextMirror mirror(view);
        const std::string typed = "x\xE2\x82\xAC\r\ny\r\xC3\xA9z";
        std::string text;
        for (char c : typed) {
            text.push_back(c);
            mirror.appended(text);
            // Checked after every byte, because earlier output can change: x E2 82 shows "xâ‚"
            // until AC arrives and turns the last two characters into "€".
            QCOMPARE(view.toPlainText(), decodeTerminalText(text));
        }
        QCOMPARE(view.toPlainText(), QString::fromUtf8("x€\ny\néz"));
    }

    // Random appends, cuts and replacements over bytes that form and break sequences.
    void mirrorMatchesTheBytesThroughAnyChanges() {
        QPlainTextEdit view;
        TextMirror mirror(view);
        // Holds line ends and pieces of multi-byte characters, so random neighbours can complete a
        // sequence, such as F0 9F 82 AC, or break one.
        const std::string alphabet = "ab\r\n\xC3\xA9\xE2\x82\xAC\xF0\x9F";
        // The fixed seed gives the same steps on every run, so a failure can be repeated.
        std::mt19937 random(20240501);
        std::string text;
        for (int step = 0; step < 3000; ++step) {
            // Values 0 to 5 append one to three bytes, 6 to 8 cut the text to a random length,
            // possibly zero or unchanged, and 9 overwrites one byte. Only the append may go
            // through appended(); the others change bytes the mirror has already drawn.
            const auto choice = random() % 10;
            if (choice < 6) {
                const size_t count = 1 + random() % 3;
                for (size_t i = 0; i < count; ++i)
                    text.push_back(alphabet[random() % alphabet.size()]);
                mirror.appended(text);
            } else if (choice < 9) {
                text.resize(text.empty() ? 0 : random() % (text.size() + 1));
                mirror.replaced(text);
            } else {
                if (!text.empty())
                    text[random() % text.size()] = alphabet[random() % alphabet.size()];
                mirror.replaced(text);
            }
            QCOMPARE(view.toPlainText(), decodeTerminalText(text));
        }
    }

    void viewPositionCountsShownCharacters() {
        QPlainTextEdit view;
        TextMirror mirror(view);
        // Offsets count bytes, positions count shown characters: these 6 bytes show as a, a break,
        // é and z. Offset 3 lies past CR LF and maps to 2; offsets outside the text are held to 0
        // and 4.
        mirror.appended("a\r\n\xC3\xA9z");
        QCOMPARE(mirror.viewPosition(0), 0);
        QCOMPARE(mirror.viewPosition(3), 2);  // after the line break
        QCOMPARE(mirror.viewPosition(5), 3);  // after the é
        QCOMPARE(mirror.viewPosition(99), 4);
        QCOMPARE(mirror.viewPosition(-5), 0);
    }
};

QTEST_MAIN(TerminalTextTest)
#include "terminal_text_test.moc"
