// The small controls of the custom title bar: the picture buttons (imgMinimize, imgClose) that
// show their pressed picture while the button is held, the clickable label (lblDebug), and the
// size grip (resizer).
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "terminal/qt/PointerDrag.h"

namespace zoq {

class ImageButton : public QWidget {
    Q_OBJECT
public:
    ImageButton(QPixmap released, QPixmap pressed, QWidget* parent);
    bool isPressed() const { return pressed_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap released_;
    QPixmap pressedPicture_;
    bool pressed_ = false;
};

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class SizeGrip : public QWidget {
    Q_OBJECT
public:
    explicit SizeGrip(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    PointerDrag drag_;
};

}  // namespace zoq
