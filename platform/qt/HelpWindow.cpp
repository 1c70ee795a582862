/*
 * Keeps one help window per help file in a process-wide list of guarded pointers. Show reuses the
 * window whose file matches, or makes and registers a new one, then loads it and brings it
 * forward. Open checks that the file can be read, then either scrolls the page already shown or
 * sets a new source. Windows delete themselves on close, so the list may hold null entries, which
 * every walk skips.
 */
#include "platform/qt/HelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace {

// Every open help window, so that closing all of them needs no window-system help.
QList<QPointer<THelpWindow>>& Registry() {
  // Built on first use. An entry turns null when its window is deleted, but stays in the list
  // until CloseAll empties it.
  static QList<QPointer<THelpWindow>> windows;
  return windows;
}

}  // namespace

THelpWindow::THelpWindow(QWidget* owner, const QString& file)
    : QWidget(owner, Qt::Window),
      file_(file),
      browser_(new QTextBrowser(this)),
      closeButton_(new QPushButton(tr("Close"), this)) {
  // Closing deletes the window; its entry in the registry then reads null.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(closeButton_);
  buttons->addSpacing(6);
  layout->addLayout(buttons);
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  resize(640, 560);
}

THelpWindow* THelpWindow::Show(QWidget* owner, const QString& file, const QString& anchor) {
  THelpWindow* window = nullptr;
  for (const auto& open : Registry())
    if (open && open->file_ == file) window = open;
  if (!window) {
    window = new THelpWindow(owner, file);
    Registry().append(window);
  }
  // Runs for a reused window too, so a second Show with another anchor scrolls the window that is
  // already open.
  window->Open(anchor);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void THelpWindow::Open(const QString& anchor) {
  // The file is opened only to learn whether it can be read, and why not; the browser reads it
  // itself from the URL.
  QFile probe(file_);
  if (!probe.open(QIODevice::ReadOnly)) {
    // With loaded_ false, the next Open that can read the file calls setSource again rather than
    // only scrolling the error page.
    loaded_ = false;
    setWindowTitle(tr("Help"));
    browser_->setHtml(QStringLiteral("<h3>%1</h3><p>%2</p>")
                          .arg(tr("The help file cannot be opened.").toHtmlEscaped(),
                               (file_ + QStringLiteral(": ") + probe.errorString()).toHtmlEscaped()));
    return;
  }
  probe.close();
  QUrl url = QUrl::fromLocalFile(QFileInfo(file_).absoluteFilePath());
  if (!anchor.isEmpty()) url.setFragment(anchor);
  // Same file, compared without the fragment: ".../Trelvisor.html#context-0" matches
  // ".../Trelvisor.html#context-1", so the page is only scrolled, not reloaded.
  if (loaded_ && browser_->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
    // From the top, so that an anchor the file does not have leaves the window at the top.
    browser_->verticalScrollBar()->setValue(0);
    if (!anchor.isEmpty()) browser_->scrollToAnchor(anchor);
  } else {
    browser_->setSource(url);
  }
  loaded_ = true;
  const QString title = browser_->documentTitle();
  // Without a document title, "/opt/trelvisor/Trelvisor.html" gives the title "Trelvisor".
  setWindowTitle(title.isEmpty() ? QFileInfo(file_).completeBaseName() : title);
}

void THelpWindow::CloseAll() {
  // Take the list first: closing deletes the windows, which must not change what we walk.
  const QList<QPointer<THelpWindow>> windows = std::exchange(Registry(), {});
  for (const auto& window : windows)
    if (window) {
      window->close();
      // With WA_DeleteOnClose, close only schedules the deletion; this deletes the window at once,
      // without waiting for the event loop.
      delete window.data();
    }
}

QList<THelpWindow*> THelpWindow::OpenWindows() {
  QList<THelpWindow*> result;
  for (const auto& window : Registry())
    if (window) result.append(window);
  return result;
}
