// The received-data list: every received sentence or message text, the newest FMaxLineCount kept,
// with pause, clear and save from its menu (pause also from SpeedButton1). Lines reach the list in
// batches (TListFeed); pause, clear and save act on every line received before the click, shown or
// still waiting.
#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QToolButton>

#include "desktop/ListFeed.h"
#include "desktop/MainForm.h"
#include "platform/Format.h"
#include "platform/RegularFile.h"

void TMainForm::NMEADevelopment(const std::string& Value) {
  if (FPaused || !dataFeed_) return;
  // Byte for byte: a saved list gives back what was received.
  dataFeed_->Add(QString::fromLatin1(Value.data(), static_cast<qsizetype>(Value.size())));
}

int TMainForm::DataLinesWaiting() const { return dataFeed_ ? dataFeed_->Waiting() : 0; }

void TMainForm::FlushDataView() {
  if (dataFeed_) dataFeed_->Flush();
}

void TMainForm::PauseItemClick(QObject*) {
  // What came before the pause stays in the list.
  if (!FPaused) FlushDataView();
  // Both the menu entry and the panel button toggle themselves when used; each click sets both to
  // the list's state, so they always agree.
  FPaused = !FPaused;
  PauseItem->setChecked(FPaused);
  SpeedButton1->setChecked(FPaused);
}

void TMainForm::ClearAllItemClick(QObject*) {
  if (dataFeed_) dataFeed_->Clear();
  DataView->clear();
}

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
  // The file holds what the list shows once every line received so far is in it.
  FlushDataView();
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
