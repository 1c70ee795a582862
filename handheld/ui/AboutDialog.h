#pragma once
// "About Quorvex Trelvisor": the program's name and version, who made it, and OK.
#include <QDialog>

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};
