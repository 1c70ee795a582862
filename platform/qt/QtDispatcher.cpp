/*
 * Wires a MainThreadDispatcher to Qt: its wake callback posts a queued drain to the context
 * object, and its error reporter shows a warning box.
 */
#include "platform/qt/QtDispatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

void ConnectDispatcherToQt(MainThreadDispatcher& dispatcher, QObject* context) {
  dispatcher.BindToCurrentThread();
  // Once context is destroyed, the guarded pointer reads null and a wake posts nothing.
  QPointer<QObject> target(context);
  dispatcher.SetWake([&dispatcher, target] {
    // A worker's thread: only post; the drain runs in the GUI thread's loop.
    if (QObject* t = target.data())
      QMetaObject::invokeMethod(t, [&dispatcher] { dispatcher.Drain(); }, Qt::QueuedConnection);
  });
}

void ShowDispatcherErrors(MainThreadDispatcher& dispatcher, const QString& caption) {
  dispatcher.SetErrorReporter([caption](const std::string& message) {
    QMessageBox::warning(QApplication::activeWindow(), caption, QString::fromStdString(message));
  });
}
