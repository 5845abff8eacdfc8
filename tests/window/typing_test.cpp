// Output typed into the window: WriteText shows every character in the text box the moment it is
// appended and pauses after each, so ten characters take at least a tenth of a second with the
// default delay.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <set>

#include "Runtime.h"
#include "interpreter/OutputStatements.h"
#include "terminal/qt/TerminalWindow.h"
#include "terminal/qt/WindowFrontend.h"

using namespace zoq;

class TypingTest : public QObject {
    Q_OBJECT

  private slots:
    void tenCharactersTakeATenthOfASecond() {
        Runtime rt;
        WindowFrontend frontend(rt);
        rt.frontend = &frontend;
        frontend.showWindow();
        QCOMPARE(rt.typeDelay, 0.01);
        QPlainTextEdit& view = frontend.window().terminalText();
        std::set<int> lengthsSeen;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout,
                [&] { lengthsSeen.insert(static_cast<int>(view.toPlainText().size())); });
        sampler.start(1);
        QElapsedTimer clock;
        clock.start();
        WriteText(rt, "0123456789");
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 100, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        QCOMPARE(view.toPlainText(), QString("0123456789"));
        int partial = 0;
        for (int length : lengthsSeen)
            partial += length > 0 && length < 10;
        QVERIFY2(partial >= 5, qPrintable(QString::number(partial)));
    }
};

QTEST_MAIN(TypingTest)
#include "typing_test.moc"
