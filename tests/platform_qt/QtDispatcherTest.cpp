// The dispatcher inside a Qt program: port events reach the GUI thread, also while a modal dialog
// runs, and handler errors appear in a message box.
#include "platform/qt/QtDispatcher.h"

#include "common/PtyPair.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <string>

namespace {

TEST(QtDispatcher, PortEventsReachTheGuiThreadWhileAModalDialogIsOpen) {
  MainThreadDispatcher dispatcher;
  QObject context;  // gone before the dispatcher: drains still posted then are dropped
  ConnectDispatcherToQt(dispatcher, &context);
  testutil::PtyPair pty;
  std::string received;
  bool offGuiThread = false;
  QDialog dialog;
  {
    TComPort port(dispatcher);
    port.SetComName(pty.Path());
    port.SetEvents({evRxChar});
    port.OnRxChar = [&](TObject*, int count) {
      if (QThread::currentThread() != qApp->thread()) offGuiThread = true;
      std::string chunk(count, '\0');
      port.ReadBuffer(chunk.data(), count);
      received += chunk;
      if (received.size() >= 14) dialog.accept();
    };
    port.SetConnected(true);
    QTimer::singleShot(0, [&] { pty.Write("$GPGGA,hello\r\n"); });
    QTimer::singleShot(5000, &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << "no port event reached the modal dialog's loop";
    port.SetConnected(false);
  }
  EXPECT_EQ(received, "$GPGGA,hello\r\n");
  EXPECT_FALSE(offGuiThread);
}

TEST(QtDispatcher, HandlerErrorsAreShownInAMessageBox) {
  MainThreadDispatcher dispatcher;
  QObject context;  // gone before the dispatcher: drains still posted then are dropped
  ConnectDispatcherToQt(dispatcher, &context);
  ShowDispatcherErrors(dispatcher, "Error");
  QString shownText, shownTitle;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shownText = box->text();
      shownTitle = box->windowTitle();
      box->close();
    }
  });
  poll.start(10);
  dispatcher.ReportError("WriteFile function failed (Input/output error)");
  QElapsedTimer t;
  t.start();
  while (shownText.isEmpty() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(shownText.toStdString(), "WriteFile function failed (Input/output error)");
  EXPECT_EQ(shownTitle.toStdString(), "Error");
}

}  // namespace
