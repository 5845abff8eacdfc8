#include "terminal/qt/WindowFrontend.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "diagnostics/EventGuard.h"
#include "terminal/qt/Frontends.h"
#include "terminal/qt/ScreenFit.h"
#include "terminal/qt/TerminalCodec.h"
#include "terminal/qt/TerminalWindow.h"

namespace zoq {

namespace {

// Qt leaves the process with exit() when the display goes away (the X connection breaks). The
// program's end path must still run then, so that open files are flushed and closed and the text
// dump is written: a C exit handler can only reach the runtime through this one record of the
// newest window front end. No box can be shown any more then.
struct ExitGuard {
    WindowFrontend* owner = nullptr;
    Runtime* rt = nullptr;
};
ExitGuard exitGuard;

void endOnUnexpectedExit() {
    Runtime* rt = std::exchange(exitGuard.rt, nullptr);
    if (!rt) return;
    exitGuard.owner->displayLost();
    endProgram(*rt, 1);
}

QMessageBox::Icon boxIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Critical:
            return QMessageBox::Critical;
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Warning:
            break;
    }
    return QMessageBox::Warning;
}

}  // namespace

WindowFrontend::WindowFrontend(Runtime& rt)
    : rt_(rt), window_(std::make_unique<TerminalWindow>(rt, *this)) {
    window_->onCloseRequest([this] { closeRequested(); });
    // The program ends through endProgram; closing the window before the error dialog must not
    // make Qt's event loops quit.
    QApplication::setQuitOnLastWindowClosed(false);
    static const bool guarded = std::atexit(endOnUnexpectedExit) == 0;
    if (guarded) exitGuard = {this, &rt_};
}

WindowFrontend::~WindowFrontend() {
    if (exitGuard.owner == this) exitGuard = {};
}

void WindowFrontend::textChanged(const std::string* appended) {
    if (appended) {
        window_->showAppended();
    } else {
        window_->showReplaced();
    }
}

void WindowFrontend::setCaret(int32_t offset) {
    Frontend::setCaret(offset);
    window_->showCaret(caret());
}

void WindowFrontend::setLocked(bool locked) {
    Frontend::setLocked(locked);
    if (!locked) window_->inputOpened();
}

void WindowFrontend::processEvents() {
    QCoreApplication::processEvents();
}

// A timer makes sure the wait ends by the deadline when nothing else happens.
void WindowFrontend::waitForEvents(int maxMilliseconds) {
    if (maxMilliseconds <= 0) {
        processEvents();
        return;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(maxMilliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void WindowFrontend::setTitle(const std::string& title) {
    Frontend::setTitle(title);
    window_->setCaption(title);
}

void WindowFrontend::setCaptionLabel(const std::string& caption) {
    Frontend::setCaptionLabel(caption);
    window_->setCaptionLabel(caption);
}

void WindowFrontend::showWindow() {
    Frontend::showWindow();
    window_->show();
    window_->activateWindow();
    window_->terminalText().setFocus();
}

void WindowFrontend::hideWindow() {
    Frontend::hideWindow();
    window_->hide();
}

void WindowFrontend::setControlsVisible(bool visible) {
    Frontend::setControlsVisible(visible);
    window_->setControlsVisible(visible);
}

void WindowFrontend::setDeveloperLabelVisible(bool visible) {
    Frontend::setDeveloperLabelVisible(visible);
    window_->setDeveloperLabelVisible(visible);
}

void WindowFrontend::debugLogAppended(const std::string& lineWithBreak) {
    window_->appendDebugLog(lineWithBreak);
}

void WindowFrontend::closeWindow() {
    Frontend::closeWindow();
    if (!displayLost_) window_->closeForGood();
}

// Without a display, a box is written to stderr as the headless front end writes it.
void WindowFrontend::messageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    if (displayLost_) {
        const std::string line = "box: " + title + ": " + text + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return;
    }
    QWidget* parent = window_->isVisible() ? window_.get() : nullptr;
    QMessageBox box(boxIcon(icon), decodeTerminalText(title), decodeTerminalText(text),
                    QMessageBox::Ok, parent);
    keepOnScreen(box);
    box.exec();
}

// A second request while `~main` still runs ends the program at once.
void WindowFrontend::closeRequested() {
    if (closing_) endProgram(rt_, 0);
    closing_ = true;
    guardEvent(rt_, [this] { requestClose(); });
    endProgram(rt_, 0);
}

std::unique_ptr<Frontend> makeWindowFrontend(Runtime& rt) {
    return std::make_unique<WindowFrontend>(rt);
}

}  // namespace zoq
