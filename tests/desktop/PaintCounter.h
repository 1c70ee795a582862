#pragma once
// Counts the paint events that the widgets of one window receive, by widget name, while it lives.
//
//   PaintNow(form.get());             // what the window had to paint is painted
//   PaintCounter counter(form.get());
//   ... change something ...
//   PaintNow(form.get());
//   EXPECT_TRUE(counter.Painted().empty()) << counter.Names();
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <map>
#include <string>

#include "controls/PaintPacer.h"

namespace desktoptest {

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(const QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;

  // Widget name (its class for an unnamed one) and paint events.
  const std::map<std::string, int>& Painted() const { return painted_; }
  // The names of the painted widgets, for a failure message.
  std::string Names() const {
    std::string names;
    for (const auto& [name, count] : painted_) names += name + " ";
    return names;
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(object);
      if (widget && widget->window() == window_) {
        const QString name = widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
        ++painted_[name.toStdString()];
      }
    }
    return false;
  }

 private:
  const QWidget* window_;
  std::map<std::string, int> painted_;
};

// Runs the event loop until the window has painted everything asked of it (a paint pass its pacer
// holds back included).
inline bool PaintNow(const QWidget* window) {
  const auto* pacer = window->findChild<TPaintPacer*>();
  return QTest::qWaitFor(
      [pacer] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();  // a pass the pacer has just let go
        return !pacer || !pacer->Holding();
      },
      5000);
}

}  // namespace desktoptest
