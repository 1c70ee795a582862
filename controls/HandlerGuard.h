#pragma once
// Handlers run from inside Qt's event delivery, which must never see a C++ exception. Every entry
// point of both programs (control handlers, timers, menu entries, buttons and keys of windows and
// dialogs) runs its handler through CallGuarded: an exception is shown to the user by the reporter
// of the window the handler belongs to, and the program carries on.
//
// GUI thread only.
#include <QString>

#include <functional>

class QObject;

// Shows the text of a handler's error, in the window's own way (its error box, a test's record).
using THandlerErrorReporter = std::function<void(const QString& message)>;

// Makes `reporter` show the errors of handlers that run for `window` or for anything inside it (its
// children and theirs). An empty function takes it away again. It lives as long as the window.
void SetHandlerErrorReporter(QObject* window, THandlerErrorReporter reporter);

// Runs `handler` for `context`; an exception it throws does not leave this call: it is shown by the
// reporter of the nearest of `context` and its parents that has one, else in an error box named
// after the application. Returns true when the handler ran to its end.
bool CallGuarded(const QObject* context, const std::function<void()>& handler);
