/*
 * Builds a frameless window from child widgets and ties it to a front end and a runtime. The
 * constructor creates the parts, then layOut places them, and does so again on each resize.
 * showAppended and showReplaced read the front end's text into the mirror, which edits the text
 * box, and then move the caret to the end. Mouse events on the window, and those the event filter
 * takes from the caption, feed one shared drag. A close by button or window system is queued as a
 * request; only closeForGood gets its close event accepted.
 */
#include "terminal/qt/TerminalWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "terminal/qt/FontChoice.h"
#include "terminal/qt/TerminalArtwork.h"
#include "terminal/qt/TerminalCodec.h"

namespace zoq {

namespace {

const QString kDefaultCaption = QStringLiteral("Zoq Application");

QFont captionFont() {
    const QString classic = QStringLiteral("MS Sans Serif");
    // Qt silently substitutes another face for a missing family, so the list is checked first and
    // the application font serves as the fallback.
    QFont font =
        QFontDatabase::families().contains(classic) ? QFont(classic) : QApplication::font();
    font.setBold(true);
    font.setPointSizeF(8.25);
    return font;
}

QFont debugFont() {
    return fixedPitchFont({QStringLiteral("Courier New")}, 8.25);
}

}  // namespace

// The text box is created before the mirror and the editor, which both receive it; the member
// order in the class ensures this. Children made later lie on top of earlier ones, so the log pane
// and the size grip cover the terminal. A window not yet shown gets no resize event at once, so
// layOut is called directly, after the parts it moves exist.
TerminalWindow::TerminalWindow(Runtime& rt, Frontend& terminal)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      rt_(rt),
      terminal_(terminal),
      barTile_(artwork::titleBarTile()),
      txtText_(new TerminalText(this)),
      mirror_(*txtText_),
      editor_(rt, terminal, *txtText_) {
    setObjectName(QStringLiteral("frmRun"));
    setWindowTitle(kDefaultCaption);
    setWindowIcon(QIcon(artwork::applicationIcon()));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(colours);
    setAutoFillBackground(true);
    buildTerminal();
    buildDebugPane();
    buildTitleBar();
    buildControls();
    buildSourceMenu();
    resize(kInitialWidth, kInitialHeight);
    layOut();
}

void TerminalWindow::buildTerminal() {
    txtText_->setLineEditor(&editor_);
    txtText_->move(0, kTitleBarHeight);
    setFocusProxy(txtText_);
}

void TerminalWindow::buildDebugPane() {
    txtDebug_ = new QPlainTextEdit(this);
    txtDebug_->setObjectName(QStringLiteral("txtDebug"));
    txtDebug_->setReadOnly(true);
    txtDebug_->setUndoRedoEnabled(false);
    txtDebug_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtDebug_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDebug_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDebug_->setFont(debugFont());
    paintWhiteOnBlack(*txtDebug_);
    // layOut does not touch this pane: it keeps this place, ending at x 497 and y 231, which fits
    // the initial 500 by 277 window.
    txtDebug_->setGeometry(56, kTitleBarHeight, 441, 209);
    txtDebug_->hide();
}

// A white bold label on the title bar, sized to its text.
void TerminalWindow::styleTitleLabel(QLabel& label, const char* name, const QString& text,
                                     QPoint place) {
    label.setObjectName(QString::fromLatin1(name));
    label.setText(text);
    label.setToolTip(kDefaultCaption);
    label.setFont(captionFont());
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(colours);
    label.move(place);
    label.adjustSize();
}

QLabel* TerminalWindow::picture(const char* name, const QPixmap& pixmap, QRect place) {
    QLabel* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(pixmap);
    label->setScaledContents(true);
    label->setGeometry(place);
    return label;
}

void TerminalWindow::buildTitleBar() {
    picTleft_ = picture("picTleft", artwork::titleBarLeftCap(), QRect(0, 0, 5, kTitleBarHeight));
    picTright_ = picture("picTright", artwork::titleBarRightCap(), QRect(0, 0, 4, kTitleBarHeight));
    image1_ = picture("Image1", artwork::applicationIcon(), QRect(6, 3, 16, 16));
    image1_->installEventFilter(this);
    lblCaption_ = new QLabel(this);
    styleTitleLabel(*lblCaption_, "lblCaption", kDefaultCaption, QPoint(32, 4));
    lblCaption_->installEventFilter(this);
    lblDebug_ = new ClickableLabel(this);
    lblDebug_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    styleTitleLabel(*lblDebug_, "lblDebug", QStringLiteral("DEVELOPER MODE"), QPoint(320, 4));
    lblDebug_->hide();
    lblDebug_->onClick([this] { toggleDebugPane(); });
}

// The two title-bar buttons, and the size grip over the corner of the terminal.
void TerminalWindow::buildControls() {
    imgMinimize_ =
        new ImageButton(artwork::minimizeButton(false), artwork::minimizeButton(true), this);
    imgMinimize_->setObjectName(QStringLiteral("imgMinimize"));
    imgMinimize_->setToolTip(QStringLiteral("Minimize"));
    imgMinimize_->onClick([this] { showMinimized(); });
    imgClose_ = new ImageButton(artwork::closeButton(false), artwork::closeButton(true), this);
    imgClose_->setObjectName(QStringLiteral("imgClose"));
    imgClose_->setToolTip(QStringLiteral("Close"));
    imgClose_->onClick([this] { requestClose(); });
    resizer_ = new SizeGrip(this);
    resizer_->setObjectName(QStringLiteral("resizer"));
}

void TerminalWindow::buildSourceMenu() {
    sourceMenu_ = new QMenu(QStringLiteral("Main"), this);
    sourceMenu_->setObjectName(QStringLiteral("mnuMain"));
    QAction* source = sourceMenu_->addAction(QStringLiteral("Show Source"));
    source->setObjectName(QStringLiteral("mnuSource"));
    connect(source, &QAction::triggered, this, [this] { terminal_.setText(rt_.FullScript); });
}

// The five steps, each whatever the size: a window of 1 x 1 just has its parts off the edge.
void TerminalWindow::layOut() {
    update(0, 0, width(), kTitleBarHeight);
    // The right-hand parts are placed from the edge inwards, each from the x of the one before. At
    // width 500 the 4-pixel end cap goes to 496, and one pixel stays free between it and the close
    // button.
    picTright_->move(width() - picTright_->width(), 0);
    imgClose_->move(picTright_->x() - imgClose_->width() - 1, 4);
    imgMinimize_->move(imgClose_->x() - imgMinimize_->width() - 1, 4);
    resizer_->move(width() - resizer_->width(), height() - resizer_->height());
    // A window lower than the title bar gives 0 here: height 10 would otherwise yield -12.
    txtText_->setGeometry(0, kTitleBarHeight, width(), std::max(0, height() - kTitleBarHeight));
}

void TerminalWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The tile's width is the step of the loop, so it must be at least 1.
    for (int x = 0; x < width(); x += barTile_.width())
        painter.drawPixmap(x, 0, barTile_);
}

void TerminalWindow::resizeEvent(QResizeEvent* /*event*/) {
    layOut();
}

void TerminalWindow::mousePressEvent(QMouseEvent* event) {
    drag_.begin(*this, PointerDrag::Kind::Move, event->globalPosition().toPoint());
}

void TerminalWindow::mouseMoveEvent(QMouseEvent* event) {
    drag_.follow(*this, event->globalPosition().toPoint());
}

void TerminalWindow::mouseReleaseEvent(QMouseEvent* /*event*/) {
    drag_.end();
}

void TerminalWindow::closeEvent(QCloseEvent* event) {
    // closeForGood sets the flag before calling close, so its event is accepted; any other close
    // is ignored and the window stays open while the request waits in the queue.
    if (closingForGood_) {
        event->accept();
        return;
    }
    event->ignore();
    requestClose();
}

// The handler runs script code (`~main`): it runs from the event loop, not inside the mouse or
// close event that asked for it.
void TerminalWindow::requestClose() {
    // Naming this window as the context drops the queued call if the window is destroyed first.
    // The handler is looked up when the call runs, so one set in the meantime is used.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (closeRequest_) closeRequest_();
        },
        Qt::QueuedConnection);
}

bool TerminalWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblCaption_) return dragFromCaption(event);
    if (watched == image1_) return iconPressed(event);
    return false;
}

bool TerminalWindow::dragFromCaption(QEvent* event) {
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return false;
    const QPoint global = mouse->globalPosition().toPoint();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            drag_.begin(*this, PointerDrag::Kind::Move, global);
            return true;
        case QEvent::MouseMove:
            drag_.follow(*this, global);
            return true;
        case QEvent::MouseButtonRelease:
            drag_.end();
            return true;
        default:
            return false;
    }
}

// Shift alone with the right button pops up the hidden source menu.
bool TerminalWindow::iconPressed(QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The modifiers are compared as a whole, so Ctrl+Shift does not open the menu.
    if (mouse->button() == Qt::RightButton && mouse->modifiers() == Qt::ShiftModifier) {
        sourceMenu_->popup(mouse->globalPosition().toPoint());
    }
    // Every press on the icon is consumed, so it cannot reach the window and start a drag.
    return true;
}

void TerminalWindow::showAppended() {
    mirror_.appended(terminal_.text());
    txtText_->keepCaretAtEnd();
}

void TerminalWindow::showReplaced() {
    mirror_.replaced(terminal_.text());
    txtText_->keepCaretAtEnd();
}

void TerminalWindow::showCaret(int32_t byteOffset) {
    QTextCursor cursor = txtText_->textCursor();
    // Bytes and view positions differ: in a, CR, LF, b the byte offset 3 is view position 2,
    // because CR LF shows as one break. The offset is measured against the text the mirror last
    // received.
    cursor.setPosition(mirror_.viewPosition(byteOffset));
    txtText_->setTextCursor(cursor);
}

void TerminalWindow::inputOpened() {
    editor_.inputOpened();
    txtText_->setFocus();
}

void TerminalWindow::setCaption(const std::string& caption) {
    setCaptionLabel(caption);
    lblCaption_->setToolTip(lblCaption_->text());
    setWindowTitle(lblCaption_->text());
}

void TerminalWindow::setCaptionLabel(const std::string& caption) {
    lblCaption_->setText(decodeTerminalText(caption));
    lblCaption_->adjustSize();
}

void TerminalWindow::setControlsVisible(bool visible) {
    imgClose_->setVisible(visible);
    imgMinimize_->setVisible(visible);
}

void TerminalWindow::setDeveloperLabelVisible(bool visible) {
    lblDebug_->setVisible(visible);
}

void TerminalWindow::appendDebugLog(const std::string& lineWithBreak) {
    // The user may have moved the caret or selected text in the log; going to the end first drops
    // the selection and keeps the new line from landing there.
    txtDebug_->moveCursor(QTextCursor::End);
    txtDebug_->insertPlainText(decodeTerminalText(lineWithBreak));
    txtDebug_->moveCursor(QTextCursor::End);
    txtDebug_->ensureCursorVisible();
}

void TerminalWindow::toggleDebugPane() {
    // isHidden reads the pane's own state, so the toggle also works while the window itself is not
    // visible.
    txtDebug_->setHidden(!txtDebug_->isHidden());
}

void TerminalWindow::closeForGood() {
    // close delivers its event before it returns, so the flag must be set by then.
    closingForGood_ = true;
    close();
}

}  // namespace zoq
