/*
 * Hangs an event filter on a window and, when it is shown or resized, corrects its size and then
 * its position. Shrinking comes first because the position depends on the final frame. The filter
 * is a child of the window and is deleted with it.
 */
#include "terminal/qt/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace zoq {

namespace {

// The start that keeps a span of `length` inside [low, low + room), or at `low` when it is longer.
int fitSpan(int start, int length, int low, int room) {
    // With low 0 and room 1000, a span of 300 at 900 moves to 700. One of 1200 would get -200, and
    // the outer max brings it back to 0.
    return std::max(low, std::min(start, low + room - length));
}

class ScreenFitFilter : public QObject {
  public:
    explicit ScreenFitFilter(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
            refit();
        }
        return false;
    }

  private:
    void refit() {
        if (!window_.isVisible()) return;
        const QRect available = availableGeometryFor(window_);
        if (available.isEmpty()) return;
        shrinkTo(available);
        const QRect frame = window_.frameGeometry();
        const QRect fitted = fitInside(frame, available);
        if (fitted.topLeft() != frame.topLeft()) window_.move(fitted.topLeft());
    }

    // A window larger than the screen gets the screen's size where its layout lets it shrink.
    void shrinkTo(const QRect& available) {
        // What the title bar and borders add; resize counts only the area inside them.
        const QSize frame = window_.frameGeometry().size() - window_.size();
        const QSize room = available.size() - frame;
        const QSize size = window_.size().boundedTo(room);
        // The resize below triggers this filter again, and this return ends the repetition.
        if (size == window_.size()) return;
        // Qt does not resize a widget below its minimum size, so that is lowered first.
        window_.setMinimumSize(window_.minimumSize().boundedTo(size));
        window_.resize(size);
    }

    QWidget& window_;
};

}  // namespace

QRect fitInside(const QRect& wanted, const QRect& available) {
    return QRect(fitSpan(wanted.x(), wanted.width(), available.x(), available.width()),
                 fitSpan(wanted.y(), wanted.height(), available.y(), available.height()),
                 wanted.width(), wanted.height());
}

QRect availableGeometryFor(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void keepOnScreen(QWidget& window) {
    window.installEventFilter(new ScreenFitFilter(window));
}

}  // namespace zoq
