// The parts of the host that only some runs need, each behind one table of factories: Qt itself
// (QtCore: its event loop, its messages, the settings store), the window (Qt Widgets and Gui: the
// terminal window, the error dialog, the desktop's host services), the network (Qt Network:
// socket instances and host lookups) and the sound (Qt Multimedia: the wave player, which the
// window's host services load with the first sound); the tool also has the prompt's line editor
// (libedit) and the language server with the debug adapter (Qt's JSON). A program carries each part
// inside its own executable as a loadable module and loads it the first time a run needs it, so
// that a headless run that opens no socket never maps a library of Qt; the window tests link the
// parts in directly. The tables hold only seams of the core.
#pragma once

#include <memory>
#include <string>

#include "Runtime.h"
#include "diagnostics/ErrorDialog.h"
#include "host/HostServices.h"
#include "host/Settings.h"
#include "host/qt/WavePlayer.h"
#include "net/SocketLimits.h"
#include "net/Transport.h"
#include "repl/LineSource.h"
#include "terminal/Frontend.h"

namespace zoq {

struct QtParts {
    // From now on Qt's own messages go to the developer log (held until `start` names the run).
    void (*captureMessages)(bool devMode);
    // Makes the QCoreApplication, unless the window has made its QApplication, and moves the
    // run's event loop onto Qt's.
    void (*start)(Runtime& rt, int& argc, char** argv);
    // Whether the application is the window's.
    bool (*windowApplication)();
    std::unique_ptr<SettingsStore> (*makeSettings)();
};

struct WindowParts {
    // The window's QApplication, for the rest of the process.
    void (*createApplication)(int& argc, char** argv);
    std::unique_ptr<Frontend> (*makeFrontend)(Runtime& rt);
    std::unique_ptr<ErrorDialog> (*makeErrorDialog)(Runtime& rt);
    std::unique_ptr<HostServices> (*makeHostServices)();
};

struct NetworkParts {
    std::unique_ptr<Network> (*makeNetwork)(const SocketLimits& limits);
};

struct SoundParts {
    std::unique_ptr<WavePlayer> (*makeWavePlayer)();
};

struct LineEditorParts {
    // The prompt's lines on a terminal, edited, with the history kept in historyFile.
    std::unique_ptr<LineSource> (*makeEditor)(const std::string& historyFile);
};

// The tool's two protocol servers on stdin and stdout (Qt's JSON): the language server and the
// debug adapter, which runs the program it debugs in its own process.
struct LanguageServerParts {
    int (*run)();  // serves the language server's protocol until the client leaves
    int (*runDebugAdapter)(char* programName);  // serves the debug adapter's protocol
};

// The part, loaded on the first call; nothing when it cannot be loaded, and then `error` says
// why (the same on every later call).
const QtParts* qtParts(std::string& error);
const WindowParts* windowParts(std::string& error);
const NetworkParts* networkParts(std::string& error);
const SoundParts* soundParts(std::string& error);
// Only the tool carries the prompt's line editor and the language server.
const LineEditorParts* lineEditorParts(std::string& error);
const LanguageServerParts* languageServerParts(std::string& error);

// The Qt part when it is loaded already; never loads it.
const QtParts* loadedQtParts();

}  // namespace zoq
