// The entry point of the Qt module: Qt's application, its event loop under the run's, its
// messages and the settings store, under a C name the loader finds.
#include <QCoreApplication>

#include "diagnostics/qt/QtMessages.h"
#include "host/qt/QtSettings.h"
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/Entries.h"
#include "terminal/qt/QtLoop.h"

namespace zoq {

namespace {

// The application lives as long as the process: the program ends by leaving it.
void start(Runtime& rt, int& argc, char** argv) {
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    attachQtMessages(rt);
    if (!rt.events.handedOver()) rt.events.handOver(std::make_unique<QtLoopBackend>(rt.events));
}

bool windowApplication() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->inherits("QApplication");
}

std::unique_ptr<SettingsStore> makeSettings() {
    return std::make_unique<QtSettings>();
}

constexpr QtParts kQtParts{captureQtMessages, start, windowApplication, makeSettings};

}  // namespace

}  // namespace zoq

extern "C" const zoq::QtParts* zoq_qt_parts() {
    return &zoq::kQtParts;
}
