#pragma once
// Connects the main-thread dispatcher to the Qt GUI thread.
//
// Every hand-over queued by a worker posts one queued call to the GUI thread, which drains the
// dispatcher there. Posted calls run in the main event loop and in every nested one (QDialog::exec,
// QMessageBox::exec), so port events keep arriving while a modal dialog is open. (A blocking queued
// connection would not do: closing a port must drain hand-overs while it waits for the event thread.)
//
// Call from the GUI thread, once, before any port is opened:
//   ConnectDispatcherToQt(MainThreadDispatcher::Default(), &app);
//   ShowDispatcherErrors(MainThreadDispatcher::Default(), "Error");
#include "platform/MainThreadDispatcher.h"

#include <QString>

class QObject;

// Makes the calling thread the dispatcher's main thread and drains it from the event loop of
// context's thread. Drains still posted when context is destroyed are dropped, so context must not
// outlive the dispatcher; the application object is the usual choice.
void ConnectDispatcherToQt(MainThreadDispatcher& dispatcher, QObject* context);

// Errors that escape a handed-over call are shown in a warning message box with this caption.
void ShowDispatcherErrors(MainThreadDispatcher& dispatcher, const QString& caption);
