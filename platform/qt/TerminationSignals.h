#pragma once
// SIGTERM and SIGINT end the programs as their own close command does, so that settings are written.
// The signal handler only writes a byte to a socket; the GUI thread reads it and does the work.
#include <QObject>

#include <functional>

// Starts catching the two signals. Call it before the application object exists, so that a signal
// during start-up is not lost: it waits in the socket until the event loop runs. Returns false, and
// says why on stderr, when the signals cannot be watched.
bool CatchTerminationSignals(const char* program);

// Runs onSignal on the GUI thread for every signal caught (needs CatchTerminationSignals first).
// The watch lives as long as `context`.
void OnTerminationSignal(QObject* context, std::function<void()> onSignal);
