#include "controls/HandlerGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QObject>

#include <exception>
#include <unordered_map>
#include <utility>

namespace {

// The windows' reporters. An entry goes when its window is destroyed.
std::unordered_map<const QObject*, THandlerErrorReporter>& Reporters() {
  // Never destroyed: a window may go after the program's statics.
  static auto* reporters = new std::unordered_map<const QObject*, THandlerErrorReporter>;
  return *reporters;
}

void Report(const QObject* context, const QString& message) {
  for (const QObject* o = context; o; o = o->parent()) {
    const auto found = Reporters().find(o);
    if (found != Reporters().end()) {
      // A copy: the reporter may close the window, which takes its entry away.
      const THandlerErrorReporter reporter = found->second;
      reporter(message);
      return;
    }
  }
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

}  // namespace

void SetHandlerErrorReporter(QObject* window, THandlerErrorReporter reporter) {
  if (!window) return;
  if (!reporter) {
    Reporters().erase(window);
    return;
  }
  const bool known = Reporters().count(window) != 0;
  Reporters()[window] = std::move(reporter);
  if (!known) QObject::connect(window, &QObject::destroyed, [window] { Reporters().erase(window); });
}

bool CallGuarded(const QObject* context, const std::function<void()>& handler) {
  if (!handler) return true;
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    Report(context, QString::fromUtf8(e.what()));
  } catch (...) {
    Report(context, QApplication::translate("HandlerGuard", "An unexpected error stopped the last action."));
  }
  return false;
}
