// Dialogs and message boxes stay on the screen: each time one is shown or resized it is moved
// inside the available geometry of its screen (the desktop less its panels); one larger than that
// geometry is shrunk to it where its layout allows, and keeps its top-left corner, with its title
// bar, on the screen.
#pragma once

#include <QRect>
#include <QWidget>

namespace zoq {

// Where a window of `wanted` frame geometry goes so that as much of it as possible lies inside
// `available`: moved as little as needed, its size kept.
QRect fitInside(const QRect& wanted, const QRect& available);

// The available geometry of the screen the window is on (or the primary screen).
QRect availableGeometryFor(const QWidget& window);

// Keeps the top-level `window` on its screen from now on.
void keepOnScreen(QWidget& window);

}  // namespace zoq
