/*
 * Checks that THHComp, once Loaded on a window, takes F1 presses meant for that window and opens
 * its help file in a THelpWindow. With no file set, it still takes the key but shows nothing. A
 * missing file opens a window that names the file. Destroying the component closes its windows and
 * gives F1 back to the window. When two components are loaded, the last one loaded answers.
 * HelpFixture writes a small help page into a temporary directory.
 */
#include "controls/HHComp.h"
#include "platform/qt/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A widget that records the keys that reach it.
class KeyTarget : public QWidget {
 public:
  // Counts only the F1 presses that get past the help component to the widget's own handler.
  int f1 = 0;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_F1) ++f1;
  }
};

// Sent synchronously, so whatever intercepts the key has acted before the call returns.
void PressF1(QWidget* w) {
  QKeyEvent e(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

struct HelpFixture {
  QTemporaryDir dir;
  QString file;
  KeyTarget window;

  HelpFixture() {
    file = dir.filePath("Trelvisor.html");
    QFile html(file);
    // The page has a title and a context-0 anchor; later checks expect that title as the window
    // title.
    EXPECT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><head><title>Trelvisor Help</title></head><body>"
               "<a name=\"context-0\"></a><h1>Contents</h1><p>Start here.</p></body></html>");
  }
  // Closing every help window here keeps windows opened by one test out of the next test's
  // OpenWindows.
  ~HelpFixture() { THelpWindow::CloseAll(); }
};

TEST(HHComp, F1WithoutHelpFileDoesNothingButIsHandled) {
  HelpFixture f;
  THHComp help;
  help.Loaded(&f.window);
  PressF1(&f.window);
  EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
  EXPECT_EQ(f.window.f1, 0);  // no other help handling sees it
  bool callHelp = true;
  // Even with no file, context 0 counts as handled and callHelp is cleared, so no fallback help
  // runs.
  EXPECT_TRUE(help.HelpHandler(THHComp::HH_HELP_CONTEXT, 0, callHelp));
  EXPECT_FALSE(callHelp);
  EXPECT_EQ(help.ShowContents(), nullptr);
}

TEST(HHComp, F1AndContentsOpenTheHelpFile) {
  HelpFixture f;
  THHComp help;
  help.SetHelpFile(f.file);
  help.Loaded(&f.window);
  PressF1(&f.window);
  // ASSERT, because front() on an empty list would be undefined.
  ASSERT_EQ(THelpWindow::OpenWindows().size(), 1);
  THelpWindow* shown = THelpWindow::OpenWindows().front();
  EXPECT_EQ(shown->File(), f.file);
  EXPECT_TRUE(shown->Loaded());
  EXPECT_EQ(shown->windowTitle(), "Trelvisor Help");
  EXPECT_TRUE(shown->Browser()->toPlainText().contains("Start here."));

  // The contents reuse the window of the same file.
  EXPECT_EQ(help.ShowContents(), shown);
  EXPECT_EQ(THelpWindow::OpenWindows().size(), 1);
}

TEST(HHComp, MissingHelpFileShowsWhy) {
  HelpFixture f;
  THHComp help;
  help.SetHelpFile(f.dir.filePath("Missing.html"));
  auto* shown = static_cast<THelpWindow*>(help.ShowContents());
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->Loaded());
  EXPECT_TRUE(shown->Browser()->toPlainText().contains("Missing.html"));
}

TEST(HHComp, DestroyedComponentClosesItsWindowsAndLetsGoOfF1) {
  HelpFixture f;
  auto help = std::make_unique<THHComp>();
  help->SetHelpFile(f.file);
  help->Loaded(&f.window);
  help->ShowContents();
  // The component is destroyed while its window is open and its F1 handling is still in place.
  help.reset();
  EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
  EXPECT_EQ(THHComp::ApplicationHandler(), nullptr);
  PressF1(&f.window);  // reaches the window, not a freed handler
  EXPECT_EQ(f.window.f1, 1);
  EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

TEST(HHComp, TheLastLoadedComponentAnswers) {
  HelpFixture f;
  THHComp first;
  first.Loaded(&f.window);  // no file
  THHComp second;
  second.SetHelpFile(f.file);
  second.Loaded(&f.window);
  // The second load replaces the first as the application handler. The opened window proves the
  // second component's file was used, since the first has none.
  EXPECT_EQ(THHComp::ApplicationHandler(), &second);
  PressF1(&f.window);
  EXPECT_EQ(THelpWindow::OpenWindows().size(), 1);
}

}  // namespace
