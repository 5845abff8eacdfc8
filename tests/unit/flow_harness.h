// Runs scripts without Qt for the control-flow and statement tests: the terminal text is kept by
// a recording front end, and the error dialog ends the run with an exception the test catches.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime.h"
#include "TestSeams.h"
#include "startup/Startup.h"
#include "terminal/Console.h"
#include "terminal/Frontend.h"

namespace zoq::testing {

using test::DialogShown;
using test::ProgramEnded;
using test::ThrowingDialog;

// A wait that nothing queued could end.
struct NothingToWaitFor {};

// A front end without a platform. Events are queued callbacks run by the pump; an open input
// line is answered from typedLines as the line editor would (shown masked in password mode), and
// a waiting pak; takes one of keysPressed. Blocking waits with nothing queued sleep.
class RecordingFrontend : public Frontend {
  public:
    void processEvents() override {
        ++processed;
        runQueued();
    }
    // A wait of a minute or more with nothing queued would never end in a test.
    void waitForEvents(int maxMilliseconds) override {
        ++waits;
        if (runQueued()) return;
        if (maxMilliseconds >= 60000) throw NothingToWaitFor{};
        std::this_thread::sleep_for(std::chrono::milliseconds(maxMilliseconds));
    }
    void messageBox(const std::string& text, const std::string& title, BoxIcon icon) override {
        boxes.push_back({text, title, icon});
    }
    void setLocked(bool locked) override {
        Frontend::setLocked(locked);
        if (!locked && !typedLines.empty()) queued.push_back([this] { typeLine(); });
    }

    struct Box {
        std::string text;
        std::string title;
        BoxIcon icon;
    };
    Runtime* rt = nullptr;
    int processed = 0;
    int waits = 0;
    std::vector<Box> boxes;
    std::vector<std::string> appended;  // each piece the text grew by
    std::vector<std::string> typedLines;
    int keysPressed = 0;
    std::vector<std::function<void()>> queued;

  protected:
    void textChanged(const std::string* piece) override {
        if (piece) appended.push_back(*piece);
    }

  private:
    bool runQueued() {
        if (rt && rt->WaitingForKey && keysPressed > 0) {
            --keysPressed;
            rt->WaitingForKey = false;
            return true;
        }
        if (queued.empty()) return false;
        auto events = std::move(queued);
        queued.clear();
        for (auto& event : events)
            event();
        return true;
    }
    void typeLine() {
        std::string line = typedLines.front();
        typedLines.erase(typedLines.begin());
        rt->InputBuffer += line;
        rt->InputLength = static_cast<int16_t>(rt->InputBuffer.size());
        if (!rt->SingleKeyMode) append(rt->PasswordMode ? std::string(line.size(), '*') : line);
        setLocked(true);
    }
};

// A console that reads prepared lines and records what is written.
class ScriptedConsole : public Console {
  public:
    void WriteToCon(const std::string& whatToWrite) override { written += whatToWrite; }
    std::string ReadFromCon() override {
        if (lines.empty()) return std::string();
        std::string line = lines.front();
        lines.erase(lines.begin());
        return line;
    }
    void SetTitle(const std::string& newTitle) override { title = newTitle; }

    std::string written;
    std::string title;
    std::vector<std::string> lines;
};

// Line feeds become CR LF, as script files have them.
inline std::string crlf(const std::string& lines) {
    std::string text;
    for (char c : lines) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

struct ScriptRun {
    Runtime rt;
    RecordingFrontend frontend;
    ThrowingDialog dialog;
    ScriptedConsole console;
    std::optional<ErrorDialogContent> error;  // the dialog that ended the run, if any
    std::optional<int> exitStatus;            // set when the program ended itself
    bool stuck = false;                       // a wait that nothing could end

    ScriptRun() {
        test::wireRuntime(rt, frontend, dialog);
        rt.console = &console;
        frontend.rt = &rt;
    }

    // Runs the script (LF line ends) and returns the terminal text.
    const std::string& run(const std::string& script, bool consoleMode = false) {
        StartupOptions options;
        options.scriptText = crlf(script);
        options.consoleMode = consoleMode;
        try {
            if (LoadScript(rt, options)) RunStartup(rt, options);
        } catch (const DialogShown& shown) {
            error = shown.content;
        } catch (const ProgramEnded& ended) {
            exitStatus = ended.status;
        } catch (const NothingToWaitFor&) {
            stuck = true;
        }
        return frontend.text();
    }

    std::string errorMessage() const { return error ? error->message : std::string(); }
};

}  // namespace zoq::testing
