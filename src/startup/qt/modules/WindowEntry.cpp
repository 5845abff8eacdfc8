// The entry point of the window module: its table of factories, under a C name the loader finds.
#include <QApplication>

#include "diagnostics/qt/ErrorDialogWindow.h"
#include "host/qt/QtHostServices.h"
#include "startup/qt/ModuleParts.h"
#include "startup/qt/modules/Entries.h"
#include "terminal/qt/Frontends.h"

namespace zoq {

namespace {

// The application lives as long as the process: the program ends by leaving it.
void createApplication(int& argc, char** argv) {
    new QApplication(argc, argv);
}

std::unique_ptr<ErrorDialog> makeErrorDialog(Runtime& rt) {
    return std::make_unique<ErrorDialogWindow>(rt);
}

std::unique_ptr<HostServices> makeHostServices() {
    return std::make_unique<QtHostServices>();
}

constexpr WindowParts kWindowParts{createApplication, makeWindowFrontend, makeErrorDialog,
                                   makeHostServices};

}  // namespace

}  // namespace zoq

extern "C" const zoq::WindowParts* zoq_window_parts() {
    return &zoq::kWindowParts;
}
