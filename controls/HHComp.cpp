#include "controls/HHComp.h"

#include "controls/HandlerGuard.h"
#include "platform/qt/HelpWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The one application-wide help handler, as the application has only one help event.
THHComp* installed = nullptr;

}  // namespace

THHComp::THHComp(QObject* owner) : QObject(owner) {}

THHComp::~THHComp() {
  THelpWindow::CloseAll();
  if (installed == this) {
    qApp->removeEventFilter(this);
    installed = nullptr;
  }
}

void THHComp::Loaded(QWidget* mainWindow) {
  mainWindow_ = mainWindow;
  if (installed == this) return;
  if (installed) qApp->removeEventFilter(installed);
  installed = this;
  qApp->installEventFilter(this);
}

THHComp* THHComp::ApplicationHandler() { return installed; }

bool THHComp::HelpHandler(std::uint16_t /*command*/, std::intptr_t data, bool& callHelp) {
  if (!helpFile_.isEmpty())
    THelpWindow::Show(mainWindow_, helpFile_, QStringLiteral("context-%1").arg(data));
  callHelp = false;
  return true;
}

QWidget* THHComp::ShowContents() {
  // Without a file there is nothing to show; asking the viewer for "" would only show an error.
  if (helpFile_.isEmpty()) return nullptr;
  return THelpWindow::Show(mainWindow_, helpFile_);
}

bool THHComp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      CallGuarded(this, [&] {
        bool callHelp = true;
        HelpHandler(HH_HELP_CONTEXT, 0, callHelp);
      });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
