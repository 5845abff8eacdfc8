/*
 * Draws small picture controls and turns their mouse events into handler calls or a resize of the
 * window. The button holds a pressed state from left press to left release, while the label looks
 * at the release alone. Both call their handler only if one is set and the release falls inside
 * the control.
 */
#include "terminal/qt/TitleBarControls.h"

#include <QMouseEvent>
#include <QPainter>

#include "terminal/qt/TerminalArtwork.h"

namespace zoq {

ImageButton::ImageButton(QPixmap released, QPixmap pressed, QWidget* parent)
    : QWidget(parent), released_(std::move(released)), pressedPicture_(std::move(pressed)) {
    setFixedSize(released_.size());
}

void ImageButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pressed_ ? pressedPicture_ : released_);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    // The state is reset before the handler runs; a release outside the button only restores the
    // picture.
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()) && clicked_) clicked_();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        clicked_) {
        clicked_();
    }
}

SizeGrip::SizeGrip(QWidget* parent) : QWidget(parent), picture_(artwork::sizeGrip()) {
    setFixedSize(picture_.size());
    setCursor(Qt::SizeFDiagCursor);
}

void SizeGrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void SizeGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // window() is the top-level window, so the drag resizes that and not the grip. Global
    // positions are used because the grip itself moves along with the corner.
    drag_.begin(*window(), PointerDrag::Kind::ResizeBottomRight, event->globalPosition().toPoint());
}

void SizeGrip::mouseMoveEvent(QMouseEvent* event) {
    drag_.follow(*window(), event->globalPosition().toPoint());
}

void SizeGrip::mouseReleaseEvent(QMouseEvent* /*event*/) {
    drag_.end();
}

}  // namespace zoq
