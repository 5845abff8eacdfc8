#include "terminal/qt/TerminalWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "terminal/qt/TerminalArtwork.h"
#include "terminal/qt/TerminalCodec.h"

namespace zoq {

namespace {

const QString kDefaultCaption = QStringLiteral("Zoq Application");

QFont captionFont() {
    const QString classic = QStringLiteral("MS Sans Serif");
    QFont font = QFontDatabase::families().contains(classic) ? QFont(classic) : QApplication::font();
    font.setBold(true);
    font.setPointSizeF(8.25);
    return font;
}

QFont debugFont() {
    const QString classic = QStringLiteral("Courier New");
    QFont font = QFontDatabase::families().contains(classic)
                     ? QFont(classic)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8.25);
    return font;
}

void paintWhiteOnBlack(QWidget& widget) {
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    widget.setPalette(colours);
}

}  // namespace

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
    buildButtons();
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
    txtDebug_->setGeometry(56, kTitleBarHeight, 441, 209);
    txtDebug_->hide();
    resizer_ = new SizeGrip(this);
    resizer_->setObjectName(QStringLiteral("resizer"));
}

QLabel* TerminalWindow::titleLabel(const char* name, const QString& text, QPoint place) {
    QLabel* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(captionFont());
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(place);
    label->adjustSize();
    return label;
}

void TerminalWindow::buildTitleBar() {
    picTleft_ = new QLabel(this);
    picTleft_->setObjectName(QStringLiteral("picTleft"));
    picTleft_->setPixmap(artwork::titleBarLeftCap());
    picTleft_->setGeometry(0, 0, 5, kTitleBarHeight);
    picTright_ = new QLabel(this);
    picTright_->setObjectName(QStringLiteral("picTright"));
    picTright_->setPixmap(artwork::titleBarRightCap());
    picTright_->resize(4, kTitleBarHeight);
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(artwork::applicationIcon());
    image1_->setScaledContents(true);
    image1_->setGeometry(6, 3, 16, 16);
    image1_->installEventFilter(this);
    lblCaption_ = titleLabel("lblCaption", kDefaultCaption, QPoint(32, 4));
    lblCaption_->setToolTip(kDefaultCaption);
    lblCaption_->installEventFilter(this);
    QLabel* developer = titleLabel("lblDebug", QStringLiteral("DEVELOPER MODE"), QPoint(320, 4));
    developer->deleteLater();
    lblDebug_ = new ClickableLabel(developer->text(), this);
    lblDebug_->setObjectName(developer->objectName());
    lblDebug_->setFont(developer->font());
    lblDebug_->setPalette(developer->palette());
    lblDebug_->setAttribute(Qt::WA_TranslucentBackground);
    lblDebug_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDebug_->setToolTip(kDefaultCaption);
    lblDebug_->move(320, 4);
    lblDebug_->adjustSize();
    lblDebug_->hide();
    connect(lblDebug_, &ClickableLabel::clicked, this, &TerminalWindow::toggleDebugPane);
}
