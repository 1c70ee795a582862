/*
 * Checks how THelpWindow::Show positions its single window per file. A named anchor scrolls the
 * view to it. No anchor, or an anchor the page lacks, leaves the view at the top. The tests also
 * check that a window closed by close(), Escape or its own close button leaves OpenWindows once
 * the posted deferred deletes are delivered.
 */
#include "platform/qt/HelpWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

TEST(HelpWindow, ReopeningScrollsToTheAnchorOrBackToTheTop) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Pelmarine.htm");
  QFile html(file);
  ASSERT_TRUE(html.open(QIODevice::WriteOnly));
  QByteArray body = "<html><body><a name=\"Main_Contents\"></a><h1>Contents</h1>";
  // Two hundred paragraphs put the far anchor well below the first screen, so scrolling there
  // gives a scroll bar value above zero.
  for (int i = 0; i < 200; ++i) body += "<p>line</p>";
  body += "<a name=\"far\"></a><h2>Far below</h2></body></html>";
  html.write(body);
  html.close();

  THelpWindow* window = THelpWindow::Show(nullptr, file, "far");
  QScrollBar* bar = window->Browser()->verticalScrollBar();
  EXPECT_GT(bar->value(), 0);
  // The same file gives back the same window rather than a second one.
  EXPECT_EQ(THelpWindow::Show(nullptr, file, "Main_Contents"), window);
  EXPECT_LT(bar->value(), 20);  // the anchor stands just under the top margin
  THelpWindow::Show(nullptr, file, "far");
  EXPECT_GT(bar->value(), 0);
  THelpWindow::Show(nullptr, file);  // the contents: the top
  EXPECT_EQ(bar->value(), 0);
  // An anchor the file does not have leaves the window at the top.
  THelpWindow::Show(nullptr, file, "far");
  // The page has no context-7 anchor. Coming from far, the bar still ends at 0.
  THelpWindow::Show(nullptr, file, "context-7");
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(THelpWindow::OpenWindows().size(), 1);

  window->close();  // closed by the user
  // Delivering the deferred deletes first lets the check see the window gone from the list.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

TEST(HelpWindow, EscapeAndTheCloseButtonCloseItWithoutAWindowManager) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Trelvisor.html");
  QFile html(file);
  ASSERT_TRUE(html.open(QIODevice::WriteOnly));
  html.write("<html><body><h1>Contents</h1></body></html>");
  html.close();

  THelpWindow* window = THelpWindow::Show(nullptr, file);
  // The window must be active, or the key click would not reach a focused widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window->Browser(), Qt::Key_Escape);  // the key reaches the text first
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());

  window = THelpWindow::Show(nullptr, file);
  // The window has its own visible button, so closing does not rely on a title bar drawn by a
  // window manager.
  ASSERT_NE(window->CloseButton(), nullptr);
  EXPECT_TRUE(window->CloseButton()->isVisible());
  QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

}  // namespace
