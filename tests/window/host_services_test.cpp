// The desktop's wave sounds: a file plays (or not) without blocking and without failing, whether
// it exists, is no sound at all, or the sound device is missing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "host/qt/QtHostServices.h"

using namespace zoq;

namespace {

// A second of silence as a 16-bit mono wave file at 8000 samples per second.
QByteArray silentWave() {
    const quint32 dataBytes = 16000;
    QByteArray wave;
    auto put32 = [&wave](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wave.append(char((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&wave](quint16 v) {
        wave.append(char(v & 0xff));
        wave.append(char(v >> 8));
    };
    wave.append("RIFF");
    put32(36 + dataBytes);
    wave.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wave.append("data");
    put32(dataBytes);
    wave.append(QByteArray(dataBytes, '\0'));
    return wave;
}

}  // namespace

class HostServicesTest : public QObject {
    Q_OBJECT

  private slots:
    void wavesNeverBlockOrFail() {
        QTemporaryDir folder;
        QFile sound(folder.filePath("silence.wav"));
        QVERIFY(sound.open(QIODevice::WriteOnly));
        sound.write(silentWave());
        sound.close();
        QFile noise(folder.filePath("noise.wav"));
        QVERIFY(noise.open(QIODevice::WriteOnly));
        noise.write("not a wave at all");
        noise.close();
        QtHostServices services;
        QElapsedTimer clock;
        clock.start();
        for (const QString& file : {folder.filePath("silence.wav"), folder.filePath("noise.wav"),
                                    folder.filePath("missing.wav"), folder.path(), QString()}) {
            services.PlayWave(file.toStdString());
            QCoreApplication::processEvents();
        }
        QVERIFY2(clock.elapsed() < 900, "playing waits for the sound");
    }
};

QTEST_GUILESS_MAIN(HostServicesTest)
#include "host_services_test.moc"
