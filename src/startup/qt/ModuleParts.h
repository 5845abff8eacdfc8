// The parts of the host that only some runs need, each behind one table of factories: the window
// (Qt Widgets and Gui: the terminal window, the error dialog, the desktop's host services), the
// network (Qt Network: socket instances and host lookups) and the sound (Qt Multimedia: the wave
// player, which the window's host services load with the first sound). A program carries
// each part inside its own executable as a loadable module and loads it the first time a run
// needs it, so that a headless run never maps those libraries; the window tests link the parts
// in directly. The tables hold only seams of the core and QtCore types.
#pragma once

#include <QCoreApplication>
#include <memory>
#include <string>

#include "Runtime.h"
#include "diagnostics/ErrorDialog.h"
#include "host/HostServices.h"
#include "host/qt/WavePlayer.h"
#include "net/Transport.h"
#include "terminal/Frontend.h"

namespace zoq {

struct WindowParts {
    // A QApplication: the window's event loop.
    std::unique_ptr<QCoreApplication> (*createApplication)(int& argc, char** argv);
    std::unique_ptr<Frontend> (*makeFrontend)(Runtime& rt);
    std::unique_ptr<ErrorDialog> (*makeErrorDialog)(Runtime& rt);
    std::unique_ptr<HostServices> (*makeHostServices)();
};

struct NetworkParts {
    std::unique_ptr<Network> (*makeNetwork)();
};

struct SoundParts {
    std::unique_ptr<WavePlayer> (*makeWavePlayer)();
};

// The part, loaded on the first call; nothing when it cannot be loaded, and then `error` says
// why (the same on every later call).
const WindowParts* windowParts(std::string& error);
const NetworkParts* networkParts(std::string& error);
const SoundParts* soundParts(std::string& error);

}  // namespace zoq
