// Moving and resizing the borderless window with the mouse. The window system does it when it
// can (the same as dragging a caption or a bottom-right sizing border); where it cannot, the
// window follows the pointer itself until the button is released.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace zoq {

class PointerDrag {
  public:
    enum class Kind { Move, ResizeBottomRight };

    void begin(QWidget& window, Kind kind, QPoint globalPosition);
    void follow(QWidget& window, QPoint globalPosition);
    void end() { following_ = false; }
    bool following() const { return following_; }

  private:
    bool following_ = false;
    Kind kind_ = Kind::Move;
    QPoint start_;
    QRect startGeometry_;
};

}  // namespace zoq
