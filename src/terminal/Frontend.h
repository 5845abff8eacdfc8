// The terminal surface a script talks to, with its event pump. The interpreter reaches the window,
// the headless front end and the console's hidden window only through this interface; the Qt
// implementations live in terminal/qt. The terminal text itself is kept here, so that every front
// end shows the same bytes and `zoq.text`, `clearlast;` and the console built-ins read them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zoq {

struct Runtime;

enum class BoxIcon { Warning, Critical, Information };

class Frontend {
  public:
    virtual ~Frontend() = default;

    // The terminal text (txtText).
    const std::string& text() const { return text_; }
    // Appends at the end: screenput, screen;, the typed characters of screenout, the pak prompt.
    void append(const std::string& more);
    // Replaces the whole text: clear;, clearlast;, console.settext, "Show Source".
    void setText(const std::string& text);
    int32_t caret() const { return caret_; }
    virtual void setCaret(int32_t offset);
    bool isLocked() const { return locked_; }
    // Unlocking opens an input line; the line editor (or stdin) locks it again to end the input.
    virtual void setLocked(bool locked);

    // Event pump: run what is pending without waiting.
    virtual void processEvents() = 0;
    // Block until at least one event has been handled or maxMilliseconds have passed.
    virtual void waitForEvents(int maxMilliseconds) = 0;

    // Window statements; the headless front end records them and stays silent.
    virtual void setTitle(const std::string& title);  // caption label, its tooltip, window caption
    const std::string& captionLabel() const { return caption_; }
    virtual void setCaptionLabel(const std::string& caption);  // label only ("Finished - [...]")
    virtual void showWindow() { windowVisible_ = true; }
    virtual void hideWindow() { windowVisible_ = false; }
    bool windowVisible() const { return windowVisible_; }
    virtual void setControlsVisible(bool visible) { controlsVisible_ = visible; }
    bool controlsVisible() const { return controlsVisible_; }
    virtual void setDeveloperLabelVisible(bool visible) { developerLabel_ = visible; }
    bool developerLabelVisible() const { return developerLabel_; }
    // A line was added to the developer log (the log text itself is kept by the runtime).
    virtual void debugLogAppended(const std::string& /*lineWithBreak*/) {}
    // Closes the terminal window before the error dialog shows; nothing runs in it afterwards.
    virtual void closeWindow() { windowVisible_ = false; }

    // A modal message box; returns when it is closed.
    virtual void messageBox(const std::string& text, const std::string& title, BoxIcon icon) = 0;

    // Whether the program stays open after `main` has ended (the window waits to be closed).
    virtual bool staysOpenAfterMain() const { return false; }

    // Called by the front end when the user closes the window or the input ends for good.
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
    // Told of each piece appended to the terminal text (the debug adapter shows the window's
    // text in its console); none by default.
    void setAppendWatcher(std::function<void(const std::string&)> watcher) {
        appendWatcher_ = std::move(watcher);
    }

  protected:
    // The text changed; `appended` holds the new characters when it grew at the end, else null.
    virtual void textChanged(const std::string* appended) { (void)appended; }
    void requestClose();

  private:
    std::string text_;
    int32_t caret_ = 0;
    bool locked_ = true;
    std::string caption_ = "Zoq Application";
    bool windowVisible_ = false;
    bool controlsVisible_ = true;
    bool developerLabel_ = false;
    std::function<void()> closeHandler_;
    std::function<void(const std::string&)> appendWatcher_;
};

}  // namespace zoq
