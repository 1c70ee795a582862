#pragma once
// Event handler types of the instrument controls. Handlers receive the control that fired them as
// Sender, so that one handler can serve several controls (the close box and the Exit button).
#include <QtCore/qnamespace.h>

#include <functional>

class QObject;

// The plain event of a control. Its name differs from the serial port component's TNotifyEvent (whose
// Sender is a TObject), so that the main window can use both; each control class calls it
// TNotifyEvent in its own scope.
using TControlNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
// Key is the typed character; a handler may change it, or set it to 0 to swallow it.
using TKeyPressEvent = std::function<void(QObject* Sender, char16_t& Key)>;
