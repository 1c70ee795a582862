#include "controls/HandlerGuard.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {

std::function<void(const QString&)>& Reporter() {
  static std::function<void(const QString&)> reporter;
  return reporter;
}

void Report(const QString& message) {
  if (Reporter()) {
    Reporter()(message);
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

}  // namespace

void CallGuarded(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    Report(QString::fromUtf8(e.what()));
  } catch (...) {
    Report(QApplication::translate("HandlerGuard", "An unexpected error stopped the last action."));
  }
}

void SetHandlerErrorReporter(std::function<void(const QString& message)> reporter) {
  Reporter() = std::move(reporter);
}
