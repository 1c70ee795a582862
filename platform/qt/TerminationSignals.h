#pragma once
// SIGTERM and SIGINT end the programs as their own close command does, so that settings are written.
// The signal handler only writes a byte to a socket; the GUI thread reads it and does the work.
// SIGPIPE ends nothing: a write to a closed pipe (standard error read by a program that went away)
// fails with EPIPE, which the writer reports or passes over.
#include <QObject>

#include <functional>

// Starts catching the two signals and ignoring SIGPIPE. Call it first thing, before the application
// object exists and before any file is read, so that a signal during start-up is not lost: it waits
// in the socket until an event loop runs (a message box's will do). The two signals are unblocked,
// should the starting process have left them blocked. Returns false, and says why on stderr, when
// the signals cannot be watched.
bool CatchTerminationSignals(const char* program);

// Runs onSignal on the GUI thread for every signal caught (needs CatchTerminationSignals first).
// The watch lives as long as `context`.
void OnTerminationSignal(QObject* context, std::function<void()> onSignal);

// Dismisses every open modal dialog and message box, the innermost first (dialogs are rejected), so
// that the code that opened each goes on and the program can end: after a termination signal no one
// is left to answer them.
void DismissModalWidgets();
