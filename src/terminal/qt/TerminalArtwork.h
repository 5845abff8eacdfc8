// The pictures of the terminal window, drawn when the window is built: the title-bar tile and its
// end caps, the icon, the minimize and close buttons released and pressed, and the size grip.
#pragma once

#include <QPixmap>

namespace zoq::artwork {

QPixmap titleBarTile();                // picBar, 20 x 22: dark blue, lighter at the top
QPixmap titleBarLeftCap();             // picTleft, 5 x 22
QPixmap titleBarRightCap();            // picTright, 4 x 22
QPixmap applicationIcon();             // Image1, 16 x 16: a small terminal with a prompt
QPixmap minimizeButton(bool pressed);  // dOff 15 x 15 / dOn 16 x 15: grey disc, black bar
QPixmap closeButton(bool pressed);     // xOff 15 x 15 / xOn 16 x 15: grey disc, black X
QPixmap sizeGrip();                    // resizer, 12 x 11: white diagonal lines on black

}  // namespace zoq::artwork
