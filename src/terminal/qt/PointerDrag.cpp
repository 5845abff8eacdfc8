/*
 * Asks the platform to run the drag and, if it declines, moves or resizes the window from the
 * pointer positions given to follow. Each step starts from the position and geometry saved in
 * begin, so rounding or missed events do not accumulate.
 */
#include "terminal/qt/PointerDrag.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace zoq {

namespace {

bool systemTakesOver(QWidget& window, PointerDrag::Kind kind) {
    QWindow* handle = window.windowHandle();
    if (!handle) return false;
    if (kind == PointerDrag::Kind::Move) return handle->startSystemMove();
    return handle->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
}

}  // namespace

void PointerDrag::begin(QWidget& window, Kind kind, QPoint globalPosition) {
    following_ = !systemTakesOver(window, kind);
    kind_ = kind;
    start_ = globalPosition;
    startGeometry_ = window.geometry();
}

void PointerDrag::follow(QWidget& window, QPoint globalPosition) {
    if (!following_) return;
    const QPoint delta = globalPosition - start_;
    if (kind_ == Kind::Move) {
        window.move(startGeometry_.topLeft() + delta);
        return;
    }
    // A width of 300 dragged 400 to the left gives 1 instead of -100.
    window.resize(std::max(1, startGeometry_.width() + delta.x()),
                  std::max(1, startGeometry_.height() + delta.y()));
}

}  // namespace zoq
