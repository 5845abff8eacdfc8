// frmRun: the borderless terminal window. A custom title bar (tile, end caps, icon, caption,
// developer label, minimize and close buttons), the terminal text box with its line editor, the
// developer log pane and the size grip. The window mirrors the front end's terminal text and
// sends every change the user makes (typing, "Show Source") back through the front end.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "Runtime.h"
#include "terminal/Frontend.h"
#include "terminal/qt/LineEditor.h"
#include "terminal/qt/PointerDrag.h"
#include "terminal/qt/TerminalText.h"
#include "terminal/qt/TextMirror.h"
#include "terminal/qt/TitleBarControls.h"

namespace zoq {

class TerminalWindow : public QWidget {
  public:
    static constexpr int kInitialWidth = 500;
    static constexpr int kInitialHeight = 277;
    static constexpr int kTitleBarHeight = 22;

    TerminalWindow(Runtime& rt, Frontend& terminal);

    // The terminal text grew at its end, or changed in another way.
    void showAppended();
    void showReplaced();
    void showCaret(int32_t byteOffset);
    // An input statement opened its line.
    void inputOpened();

    void setCaption(const std::string& caption);       // label, its tooltip, window caption
    void setCaptionLabel(const std::string& caption);  // label only
    void setControlsVisible(bool visible);
    void setDeveloperLabelVisible(bool visible);
    void appendDebugLog(const std::string& lineWithBreak);
    void toggleDebugPane();
    // Closes the window for good (before the error dialog): no close request, no script runs.
    void closeForGood();

    TerminalText& terminalText() { return *txtText_; }
    QPlainTextEdit& debugPane() { return *txtDebug_; }
    QMenu& sourceMenu() { return *sourceMenu_; }

    // Called, from the event loop, when the user closes the window (the close button or the
    // window system's close).
    void onCloseRequest(std::function<void()> handler) { closeRequest_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildTerminal();
    void buildDebugPane();
    void buildTitleBar();
    void buildControls();
    void buildSourceMenu();
    void styleTitleLabel(QLabel& label, const char* name, const QString& text, QPoint place);
    QLabel* picture(const char* name, const QPixmap& pixmap, QRect place);
    void layOut();
    bool dragFromCaption(QEvent* event);
    bool iconPressed(QEvent* event);
    void requestClose();

    Runtime& rt_;
    Frontend& terminal_;
    QPixmap barTile_;
    TerminalText* txtText_ = nullptr;
    QPlainTextEdit* txtDebug_ = nullptr;
    SizeGrip* resizer_ = nullptr;
    QLabel* picTleft_ = nullptr;
    QLabel* picTright_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* lblCaption_ = nullptr;
    ClickableLabel* lblDebug_ = nullptr;
    ImageButton* imgMinimize_ = nullptr;
    ImageButton* imgClose_ = nullptr;
    QMenu* sourceMenu_ = nullptr;
    TextMirror mirror_;
    LineEditor editor_;
    PointerDrag drag_;
    std::function<void()> closeRequest_;
    bool closingForGood_ = false;
};

}  // namespace zoq
