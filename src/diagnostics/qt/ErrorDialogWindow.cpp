/*
 * Builds an error dialog at fixed coordinates, runs it modally and then calls endProgram. The
 * constructor decodes the texts it is given and creates the child widgets in four steps. The debug
 * text is kept in a member until viewDebug needs it, because the content itself is not stored. No
 * Qt layout is involved, so the positions depend on the shared width and height constants and have
 * to be checked together when one changes.
 */
#include "diagnostics/qt/ErrorDialogWindow.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <cstdio>

#include "terminal/Frontend.h"
#include "terminal/qt/FontChoice.h"
#include "terminal/qt/ScreenFit.h"
#include "terminal/qt/TerminalCodec.h"

namespace zoq {

namespace {

constexpr int kLeft = 64;  // the text column right of the icon
// The column ends at 64 + 328 = 392, which leaves 12 pixels to the right edge of the 404 wide
// form.
constexpr int kColumnWidth = 328;

}  // namespace

ErrorForm::ErrorForm(const ErrorDialogContent& content)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      debugText_(decodeTerminalText(content.debugText)) {
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(content.devMode ? QStringLiteral("Zoq Error - [DEVMODE]")
                                   : QStringLiteral("Zoq Error"));
    setFixedSize(kWidth, kHeight);
    keepOnScreen(*this);
    buildMessage(content);
    buildFields(content);
    buildButtons(content.devMode);
    buildDebugPane();
}

QLabel* ErrorForm::label(const char* name, const QString& text, QRect place) {
    // The form is the parent, so Qt deletes the label together with the form; the same holds for
    // the other widgets made here.
    QLabel* made = new QLabel(text, this);
    made->setObjectName(QString::fromLatin1(name));
    made->setGeometry(place);
    return made;
}

QLineEdit* ErrorForm::field(const char* name, const QString& text, QRect place) {
    QLineEdit* made = new QLineEdit(text, this);
    made->setObjectName(QString::fromLatin1(name));
    made->setReadOnly(true);
    made->setGeometry(place);
    // A line edit starts with its cursor after the text, so a long value would show its end;
    // position 0 shows its beginning.
    made->setCursorPosition(0);
    return made;
}

void ErrorForm::buildMessage(const ErrorDialogContent& content) {
    QLabel* icon = label("imgIcon", QString(), QRect(14, 14, 32, 32));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    QLabel* kind =
        label("lblType", decodeTerminalText(content.kind), QRect(kLeft, 12, kColumnWidth, 20));
    // font() gives a copy, so the change takes effect only once it is set back on the label.
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    QLabel* sentence = label("Label3",
                             QStringLiteral("Zoq encountered an error and is unable to continue "
                                            "execution.  Details about this error:"),
                             QRect(kLeft, 34, kColumnWidth, 34));
    sentence->setWordWrap(true);
    auto* message = new QPlainTextEdit(decodeTerminalText(content.message), this);
    message->setObjectName(QStringLiteral("txtError"));
    message->setReadOnly(true);
    message->setGeometry(kLeft, 72, kColumnWidth, 90);
}

void ErrorForm::buildFields(const ErrorDialogContent& content) {
    label("Label1", QStringLiteral("Character: "), QRect(kLeft, 172, 70, 22));
    field("txtChar", decodeTerminalText(content.character), QRect(kLeft + 72, 172, 100, 22));
    label("Label2", QStringLiteral("Function:"), QRect(kLeft, 198, 70, 22));
    field("txtProc", decodeTerminalText(content.function),
          QRect(kLeft + 72, 198, kColumnWidth - 72, 22));
}

void ErrorForm::buildButtons(bool devMode) {
    auto* end = new QPushButton(QStringLiteral("End"), this);
    end->setObjectName(QStringLiteral("cmdClose"));
    end->setGeometry(kLeft + kColumnWidth - 90, 228, 90, 26);
    // Enter presses "End" unless another auto-default button has the focus, which is why "View
    // Debug" turns that property off below.
    end->setDefault(true);
    end->setAutoDefault(true);
    connect(end, &QPushButton::clicked, this, [this] { accept(); });
    cmdDebug_ = new QPushButton(QStringLiteral("View Debug"), this);
    cmdDebug_->setObjectName(QStringLiteral("cmdDebug"));
    // Spans x 202 to 292, ten pixels left of "End", which starts at 302.
    cmdDebug_->setGeometry(kLeft + kColumnWidth - 190, 228, 90, 26);
    cmdDebug_->setAutoDefault(false);
    cmdDebug_->setVisible(devMode);
    connect(cmdDebug_, &QPushButton::clicked, this, [this] { viewDebug(); });
    // Puts the first focus on "End" instead of leaving Qt to pick a widget, such as a text field,
    // from the tab order.
    end->setFocus();
}

// The pane waits right of the visible area until the dialog is widened.
void ErrorForm::buildDebugPane() {
    lblDebug_ = label("lblDebug", QStringLiteral("Debug:"), QRect(kWidth + 4, 12, 200, 20));
    lblDebug_->hide();
    txtDebug_ = new QPlainTextEdit(this);
    txtDebug_->setObjectName(QStringLiteral("txtDebug"));
    txtDebug_->setReadOnly(true);
    txtDebug_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtDebug_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDebug_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDebug_->setFont(fixedPitchFont({QStringLiteral("Courier New")}, 9));
    // At full width the pane is 744 - 404 - 16 = 324 wide and starts at 408, so it ends at 732 and
    // keeps a 12 pixel margin.
    txtDebug_->setGeometry(kWidth + 4, 34, kWideWidth - kWidth - 16, kHeight - 46);
}

// As wide as the screen leaves room for, up to the full width; never narrower than before.
int ErrorForm::widenedWidth() const {
    const QRect available = availableGeometryFor(*this);
    if (available.isEmpty()) return kWideWidth;
    // The available width must hold the window frame too, so the frame's share is taken off first.
    // With 600 available and a frame of 2 the result is 598; with 1920 it is capped at 744.
    const int frame = frameGeometry().width() - width();
    return std::clamp(available.width() - frame, kWidth, kWideWidth);
}

void ErrorForm::viewDebug() {
    const int wide = widenedWidth();
    setFixedSize(wide, kHeight);
    txtDebug_->resize(wide - kWidth - 16, txtDebug_->height());
    cmdDebug_->hide();
    lblDebug_->show();
    // The pane stays empty until this point, so the dump is laid out only when it is asked for.
    txtDebug_->setPlainText(debugText_);
}

void ErrorDialogWindow::show(const ErrorDialogContent& content) {
    // The frontend may be null, in which case there is no window to close before the dialog
    // appears.
    if (rt_.frontend) rt_.frontend->closeWindow();
    if (!content.location.empty()) std::fprintf(stderr, "%s\n", content.location.c_str());
    ErrorForm form(content);
    QApplication::beep();
    // Blocks in a local event loop until the dialog closes. The result is ignored, so "End" and
    // the title bar's close button both lead to endProgram.
    form.exec();
    endProgram(rt_, 1);
}

}  // namespace zoq
