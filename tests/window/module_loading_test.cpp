// Loading a module from bytes held in memory: a real module yields its entry point and works, two
// modules loaded one after the other stay two, and bytes that are no module, or a module without
// the entry asked for, give an error that says why instead of a crash.
#include <QFile>
#include <QtTest>
#include <cstring>
#include <string>

#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/EmbeddedModule.h"

using namespace zoq;

namespace {

QByteArray fileBytes(const char* path) {
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ModuleImage imageOf(const QByteArray& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<size_t>(bytes.size())};
}

template <typename Function>
Function entryAs(void* address) {
    Function function = nullptr;
    std::memcpy(&function, &address, sizeof function);
    return function;
}

}  // namespace

class ModuleLoadingTest : public QObject {
    Q_OBJECT

  private slots:
    void aModuleYieldsItsEntry() {
        const QByteArray sound = fileBytes(ZOQ_TEST_SOUND_MODULE);
        QVERIFY(!sound.isEmpty());
        std::string error;
        void* entry = loadModuleEntry("test-sound", imageOf(sound), "zoq_sound_parts", error);
        QVERIFY2(entry, error.c_str());
        QVERIFY(error.empty());
        const SoundParts* parts = entryAs<const SoundParts* (*)()>(entry)();
        QVERIFY(parts && parts->makeWavePlayer);
        std::unique_ptr<WavePlayer> player = parts->makeWavePlayer();
        QVERIFY(player);
        player->play("");
    }

    // Each module is loaded from a memory file of its own, so that the loader never takes a
    // second module for one it holds already.
    void modulesLoadedOneAfterTheOtherStayApart() {
        const QByteArray sound = fileBytes(ZOQ_TEST_SOUND_MODULE);
        const QByteArray probe = fileBytes(ZOQ_TEST_PROBE_MODULE);
        QVERIFY(!sound.isEmpty() && !probe.isEmpty());
        std::string error;
        QVERIFY(loadModuleEntry("first", imageOf(sound), "zoq_sound_parts", error));
        void* entry = loadModuleEntry("second", imageOf(probe), "zoq_probe_name", error);
        QVERIFY2(entry, error.c_str());
        QCOMPARE(QByteArray(entryAs<const char* (*)()>(entry)()), QByteArray("probe"));
    }

    void failuresSayWhy_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("no module") << QByteArray(4096, 'x') << QByteArray("zoq_probe_name")
                                   << QByteArray("invalid ELF header");
        QTest::newRow("no bytes") << QByteArray() << QByteArray("zoq_probe_name")
                                  << QByteArray("file too short");
        QTest::newRow("no such entry")
            << fileBytes(ZOQ_TEST_PROBE_MODULE) << QByteArray("zoq_window_parts")
            << QByteArray("the module has no entry zoq_window_parts");
    }

    void failuresSayWhy() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, said);
        std::string error;
        QVERIFY(!loadModuleEntry("failing", imageOf(bytes), entry.constData(), error));
        QVERIFY2(QByteArray::fromStdString(error).contains(said), error.c_str());
        QVERIFY(error.find('\n') == std::string::npos);
    }
};

QTEST_GUILESS_MAIN(ModuleLoadingTest)
#include "module_loading_test.moc"
