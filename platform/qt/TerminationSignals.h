#pragma once
// SIGTERM and SIGINT end the programs in two ways, one after the other:
// - While they start up to the window system (the display check, and Qt's own connection to the
//   display), the signals end them at once, as they end any program: either may wait on a display
//   that never answers, and nothing is open yet that a close must save.
// - From the moment the application object stands, they end them as their own close command does,
//   so that settings are written. The signal handler only writes a byte to a socket; the GUI thread
//   reads it and does the work, as soon as an event loop runs (a message box's will do).
// SIGPIPE ends nothing: a write to a closed pipe (standard error read by a program that went away)
// fails with EPIPE, which the writer reports or passes over.
#include <QObject>

#include <functional>

// Lets the two signals end the program at once (their default action, also where the starting
// process left them ignored) and ignores SIGPIPE. Call it first thing. The signal mask is left as it
// was inherited: a signal that the starting process holds blocked waits until
// CatchTerminationSignals, and then ends the program in order.
void EndAtOnceOnTerminationSignals();

// Starts catching the two signals; call it as soon as the application object exists, before any
// file is read, so that a signal during the rest of the start-up is not lost: it waits in the socket
// until an event loop runs. The two signals are unblocked, should the starting process have left
// them blocked; one that came meanwhile is caught now, and waits like any other. Returns false, and
// says why on stderr, when the signals cannot be watched (they then go on ending it at once).
bool CatchTerminationSignals(const char* program);

// Runs onSignal on the GUI thread for every signal caught (needs CatchTerminationSignals first).
// The watch lives as long as `context`.
void OnTerminationSignal(QObject* context, std::function<void()> onSignal);

// Dismisses every open modal dialog and message box, the innermost first (dialogs are rejected), so
// that the code that opened each goes on and the program can end: after a termination signal no one
// is left to answer them.
void DismissModalWidgets();
