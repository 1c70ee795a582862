#pragma once
// The handheld window's small pictures, drawn at start-up (no picture files): the LED lit and dark
// (24 x 16), the menu bar's five 16 x 16 button images and the program's icon (32 x 32 and 16 x 16).
#include <QIcon>
#include <QPixmap>

enum class ButtonImage { ConnectOff = 0, Scan = 1, Pause = 2, Clear = 3, ConnectOn = 4 };

QPixmap LedPicture(bool lit);
QPixmap ButtonPicture(ButtonImage image);

// The program's icon at `size` pixels square: a receiver's dish over the sky plot's circle.
QPixmap ProgramPicture(int size);
// Both sizes of it, for the main window.
QIcon ProgramIcon();
