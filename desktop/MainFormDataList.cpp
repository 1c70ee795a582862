// The received-data list: every received sentence or message text, the newest FMaxLineCount kept,
// with pause, clear and save from its menu (pause also from SpeedButton1).
#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QToolButton>

#include "desktop/MainForm.h"
#include "platform/Format.h"
#include "platform/RegularFile.h"

void TMainForm::NMEADevelopment(const std::string& Value) {
  if (FPaused) return;
  // One update of the list: it is repainted once, with the new line in view.
  DataView->setUpdatesEnabled(false);
  while (DataView->count() > 0 && DataView->count() >= FMaxLineCount) delete DataView->takeItem(0);
  // Byte for byte: a saved list gives back what was received.
  DataView->addItem(QString::fromLatin1(Value.data(), static_cast<qsizetype>(Value.size())));
  DataView->setCurrentRow(DataView->count() - 1);
  DataView->setUpdatesEnabled(true);
  DataView->scrollToBottom();
}

void TMainForm::PauseItemClick(QObject*) {
  // Both the menu entry and the panel button toggle themselves when used; each click sets both to
  // the list's state, so they always agree.
  FPaused = !FPaused;
  PauseItem->setChecked(FPaused);
  SpeedButton1->setChecked(FPaused);
}

void TMainForm::ClearAllItemClick(QObject*) { DataView->clear(); }

void TMainForm::SavetofileItemClick(QObject*) {
  QFileDialog dialog(this);
  dialog.setObjectName("SaveDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QString suffix = SaveDialog.DefaultExt;
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  // "Text files(*.txt)|*.txt|All Files(*.*)|*.*": name and pattern pairs.
  const QStringList parts = SaveDialog.Filter.split('|');
  QStringList filters;
  for (qsizetype k = 0; k + 1 < parts.size(); k += 2) filters << parts[k];
  dialog.setNameFilters(filters);
  const int result = options_.ExecModal ? options_.ExecModal(dialog) : dialog.exec();
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveDataView(dialog.selectedFiles().first());
}

void TMainForm::SaveDataView(const QString& fileName) {
  std::string text;
  for (int row = 0; row < DataView->count(); ++row) {
    const QByteArray line = DataView->item(row)->text().toLatin1();
    text.append(line.constData(), static_cast<size_t>(line.size()));
    text += "\r\n";
  }
  // A failure leaves any old file whole; a folder, pipe or device of that name is refused.
  const RegularFileWrite written = ReplaceRegularFile(fileName.toStdString(), text);
  if (written.ok()) return;
  const char* format = written.failedAt == RegularFileWrite::Step::Create ? "Cannot create file %s" : "Cannot write file %s";
  ShowError(QString::fromStdString(Format(format, {fileName.toStdString()}) + "\n" + written.reason));
}
