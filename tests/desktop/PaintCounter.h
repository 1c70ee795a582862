#pragma once
// Counts the paint events that the widgets of one window receive, by widget name, while it lives.
//
//   PaintNow();                       // what the window had to paint is painted
//   PaintCounter counter(form.get());
//   ... change something ...
//   PaintNow();
//   EXPECT_TRUE(counter.Painted().empty()) << counter.Names();
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <map>
#include <string>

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

// Runs every paint that the windows have asked for.
inline void PaintNow() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace desktoptest
