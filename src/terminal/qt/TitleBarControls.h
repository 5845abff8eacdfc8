// The small controls of the custom title bar: the picture buttons (imgMinimize, imgClose) that
// show their pressed picture while the button is held, the clickable label (lblDebug), and the
// size grip (resizer). They take plain handlers rather than signals: the host binary carries no
// meta-object text of this namespace.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "terminal/qt/PointerDrag.h"

namespace zoq {

class ImageButton : public QWidget {
  public:
    ImageButton(QPixmap released, QPixmap pressed, QWidget* parent);
    bool isPressed() const { return pressed_; }
    void onClick(std::function<void()> handler) { clicked_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap released_;
    QPixmap pressedPicture_;
    bool pressed_ = false;
    std::function<void()> clicked_;
};

class ClickableLabel : public QLabel {
  public:
    using QLabel::QLabel;
    void onClick(std::function<void()> handler) { clicked_ = std::move(handler); }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void()> clicked_;
};

class SizeGrip : public QWidget {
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
