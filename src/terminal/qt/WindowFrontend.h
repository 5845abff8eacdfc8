// The window front end: the terminal surface shown in frmRun (TerminalWindow), with the event
// pump of QApplication, Qt message boxes, and the close path from the window to the program's
// end. It mirrors every change of the terminal state into the widgets.
#pragma once

#include <memory>
#include <string>

#include "Runtime.h"
#include "terminal/Frontend.h"

namespace zoq {

class TerminalWindow;

class WindowFrontend : public Frontend {
  public:
    explicit WindowFrontend(Runtime& rt);
    ~WindowFrontend() override;

    TerminalWindow& window() { return *window_; }

    void setCaret(int32_t offset) override;
    void setLocked(bool locked) override;
    void processEvents() override;
    void waitForEvents(int maxMilliseconds) override;
    void setTitle(const std::string& title) override;
    void setCaptionLabel(const std::string& caption) override;
    void showWindow() override;
    void hideWindow() override;
    void setControlsVisible(bool visible) override;
    void setDeveloperLabelVisible(bool visible) override;
    void debugLogAppended(const std::string& lineWithBreak) override;
    void closeWindow() override;
    void messageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    // Qt is leaving the process because the display went away: nothing can be shown any more.
    void displayLost() { displayLost_ = true; }
    // A console program's hidden window does not keep the program open.
    bool staysOpenAfterMain() const override { return !rt_.ConsoleMode; }

  protected:
    void textChanged(const std::string* appended) override;

  private:
    // The user closed the window: `~main` through the close handler, then the program ends.
    void closeRequested();

    Runtime& rt_;
    std::unique_ptr<TerminalWindow> window_;
    bool closing_ = false;
    bool displayLost_ = false;
};

}  // namespace zoq
