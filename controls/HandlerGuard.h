#pragma once
// Handlers run from inside Qt's event delivery, which must never see a C++ exception. Every control
// calls its handlers through CallGuarded: an exception is shown to the user (by default in an error
// box named after the application) and the control carries on.
#include <QString>

#include <functional>

// Runs `handler`; an exception it throws is reported and does not leave this call.
void CallGuarded(const std::function<void()>& handler);

// Replaces the way a failed handler is reported (the program routes it into its own error box;
// tests record it). An empty function restores the default error box.
void SetHandlerErrorReporter(std::function<void(const QString& message)> reporter);
