#pragma once
// The handheld window's small pictures, drawn at start-up (no picture files): the LED lit and dark
// (24 x 16) and the menu bar's five 16 x 16 button images.
#include <QPixmap>

enum class ButtonImage { ConnectOff = 0, Scan = 1, Pause = 2, Clear = 3, ConnectOn = 4 };

QPixmap LedPicture(bool lit);
QPixmap ButtonPicture(ButtonImage image);
