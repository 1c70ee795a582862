#pragma once
// The in-process help viewer: one window per help file, showing our own HTML help
// ("<program>.html") at its top or at an anchor. Both programs use it in place of the system help
// viewer, so every help window lives and dies with the process that opened it. It closes by itself
// (Escape, or its Close button), so it needs no window manager's title bar.
//
//   THelpWindow::Show(mainWindow, "/opt/trelvisor/Trelvisor.html");            // contents
//   THelpWindow::Show(mainWindow, "/opt/trelvisor/Trelvisor.html", "context-0");
//   THelpWindow::CloseAll();                                                     // on shut-down
//
// GUI thread only.
#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  // Opens the help window of `file` (raising the one already open for it), scrolled to `anchor`, or
  // to the top when `anchor` is empty or names no place in the file. A file that cannot be read
  // shows the reason in the window instead. `owner` keeps the window above it; it may be null.
  static THelpWindow* Show(QWidget* owner, const QString& file, const QString& anchor = {});
  // Closes every help window of the process.
  static void CloseAll();
  // The help windows open now.
  static QList<THelpWindow*> OpenWindows();

  const QString& File() const { return file_; }
  // True when the file was read; false when the window shows why it could not be.
  bool Loaded() const { return loaded_; }
  QTextBrowser* Browser() const { return browser_; }
  QPushButton* CloseButton() const { return closeButton_; }

 private:
  THelpWindow(QWidget* owner, const QString& file);
  void Open(const QString& anchor);

  QString file_;
  bool loaded_ = false;
  QTextBrowser* browser_;
  QPushButton* closeButton_;
};
