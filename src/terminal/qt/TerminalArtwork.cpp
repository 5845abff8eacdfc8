/*
 * Paints each picture into a new QPixmap at a fixed pixel size, which requires a running
 * QGuiApplication. The title-bar pieces share one height and one gradient, so they join without a
 * visible step. The buttons share a disc, over which a function passed to button() draws the
 * symbol.
 */
#include "terminal/qt/TerminalArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zoq::artwork {

namespace {

constexpr int kBarHeight = 22;

QPixmap blank(int width, int height) {
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined contents, so pictures that do not cover their whole area must
    // start out cleared.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QLinearGradient barGradient() {
    // The gradient runs in pixel coordinates from y 0 to 22, so the stop at 0.45 falls near y 10.
    // It fits only a pixmap painted from its top edge.
    QLinearGradient gradient(0, 0, 0, kBarHeight);
    gradient.setColorAt(0.0, QColor(86, 110, 196));
    gradient.setColorAt(0.45, QColor(24, 40, 140));
    gradient.setColorAt(1.0, QColor(6, 12, 78));
    return gradient;
}

// A cap: the bar's gradient, with a light rim on the outer edge.
QPixmap cap(int width, bool left) {
    QPixmap pixmap(width, kBarHeight);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), barGradient());
    const int rim = left ? 0 : width - 1;
    painter.setPen(QColor(150, 168, 226));
    painter.drawLine(rim, 0, rim, kBarHeight - 1);
    painter.setPen(QColor(10, 16, 60));
    // The dark bottom line stops one pixel short of the rim: x 1 to 4 on the left cap, 2 to 0 on
    // the right one. The rim thus keeps its full height.
    painter.drawLine(left ? 1 : width - 2, kBarHeight - 1, left ? width - 1 : 0, kBarHeight - 1);
    return pixmap;
}

// The disc of a title-bar button; pressed buttons are tinted blue.
void paintDisc(QPainter& painter, bool pressed) {
    // The half-pixel offset puts the one-pixel outline on whole pixels: 14 plus the pen's width
    // fills 15.
    const QRectF disc(0.5, 0.5, 14, 14);
    // The highlight is centred at (5, 5), up and left of the disc's centre at 7.5, which makes it
    // look raised.
    QRadialGradient shade(disc.center() - QPointF(2.5, 2.5), 9);
    shade.setColorAt(0.0, pressed ? QColor(214, 226, 255) : QColor(250, 250, 250));
    shade.setColorAt(1.0, pressed ? QColor(92, 120, 210) : QColor(150, 150, 150));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(shade);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.drawEllipse(disc);
}

QPixmap button(bool pressed, void (*symbol)(QPainter&)) {
    // The disc is the same size in both states, so the sixteenth column of a pressed button stays
    // transparent.
    QPixmap pixmap = blank(pressed ? 16 : 15, 15);
    QPainter painter(&pixmap);
    paintDisc(painter, pressed);
    // Set after paintDisc, which leaves its own thin grey pen behind; the symbol functions draw
    // with whatever pen is current.
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap));
    symbol(painter);
    return pixmap;
}

void bar(QPainter& painter) {
    painter.drawLine(QPointF(4.5, 9.5), QPointF(10.5, 9.5));
}

void cross(QPainter& painter) {
    painter.drawLine(QPointF(5, 5), QPointF(10, 10));
    painter.drawLine(QPointF(10, 5), QPointF(5, 10));
}

}  // namespace

QPixmap titleBarTile() {
    QPixmap pixmap(20, kBarHeight);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), barGradient());
    painter.setPen(QColor(10, 16, 60));
    painter.drawLine(0, kBarHeight - 1, 19, kBarHeight - 1);
    return pixmap;
}

QPixmap titleBarLeftCap() {
    return cap(5, true);
}

QPixmap titleBarRightCap() {
    return cap(4, false);
}

QPixmap applicationIcon() {
    QPixmap pixmap = blank(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(0.5, 1.5, 15, 13), 2, 2);
    painter.setPen(QPen(QColor(96, 255, 96), 1.5));
    painter.drawPolyline(QPolygonF({QPointF(3.5, 5), QPointF(6.5, 8), QPointF(3.5, 11)}));
    painter.drawLine(QPointF(8, 11.5), QPointF(12.5, 11.5));
    return pixmap;
}

QPixmap minimizeButton(bool pressed) {
    return button(pressed, bar);
}

QPixmap closeButton(bool pressed) {
    return button(pressed, cross);
}

QPixmap sizeGrip() {
    QPixmap pixmap(12, 11);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    // Offsets 1, 5 and 9 give parallel diagonals, from (1, 10) to (11, 0), (5, 10) to (11, 4) and
    // (9, 10) to (11, 8), shrinking into the bottom-right corner.
    for (int offset = 1; offset <= 9; offset += 4) {
        painter.drawLine(offset, 10, 11, offset - 1);
    }
    return pixmap;
}

}  // namespace zoq::artwork
