// The main window's side of the serial link. The window's handlers for the port, the decoders, the
// settings record and the Connect button each forward to the receive session
// (desktop/session/ReceiverSession.h), which holds the state and the rules and binds the timers
// itself. What the session shows and asks of the window is TSessionSide, below: the LEDs, the port
// and baud labels, the command dialog's baud box, the data-source dialog, the error box, and, unless
// the options give the session a clock of its own, the window's timers, the pause on the GUI thread
// and the monotonic clock.
#include "desktop/MainForm.h"

#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QWidget>

#include <chrono>
#include <thread>
#include <vector>

#include "controls/NoShapeBtn.h"
#include "controls/TextFit.h"
#include "desktop/ActionDialog.h"
#include "desktop/SetupDataSource.h"
#include "desktop/Timer.h"

PortAvailability TMainForm::ProbePort(const std::string& name) const {
  if (options_.ProbePort) return options_.ProbePort(name);
  return CheckPortAvailable(name, options_.DevRoot, options_.SysRoot);
}

std::optional<TPortChoice> TMainForm::RunDataSourceDialog() {
  std::vector<PortInfo> ports = UsablePorts(options_.SysRoot, options_.DevRoot,
                                            [this](const PortInfo& port) { return ProbePort(port.path).available; });
  TSetupDataSource dialog(this, std::move(ports), Comm.ComName(), DevicePathFor(Comm.ComName(), options_.DevRoot),
                          Comm.BaudRate(), options_.SysRoot, options_.DevRoot);
  std::optional<TPortChoice> choice;
  dialog.OnApply = [&choice](const std::string& port, std::optional<uint32_t> baud, bool sirf) {
    choice = TPortChoice{port, baud, sirf};
  };
  SetupDataSource = &dialog;
  const auto forget = qScopeGuard([] { SetupDataSource = nullptr; });
  // OK hands the choice over before it closes the dialog.
  const int result = options_.ExecModal ? options_.ExecModal(dialog) : dialog.exec();
  return result == QDialog::Accepted ? choice : std::nullopt;
}

// ---- the handlers, forwarded

void TMainForm::ConnectBtnDownChange(QObject*) { session_->ConnectBtnDownChange(ConnectBtn->Down()); }
bool TMainForm::PortAvailable() { return session_->PortAvailable(); }
void TMainForm::CommAfterOpen(TObject*) { session_->CommAfterOpen(); }
void TMainForm::CommAfterClose(TObject*) { session_->CommAfterClose(); }
void TMainForm::CommComPortChange(TObject*) { session_->CommComPortChange(); }
void TMainForm::CommBaudRateChange(TObject*) { session_->CommBaudRateChange(); }
void TMainForm::CommDeviceLost(TObject*, const EComPort& Error) { session_->CommDeviceLost(Error); }
void TMainForm::CommRxChar(TObject*, int Count) { session_->CommRxChar(Count); }
void TMainForm::ProtocolOk() { session_->ProtocolOk(); }
void TMainForm::ProtocolFail() { session_->ProtocolFail(); }
void TMainForm::SRProtocolChange(TSetRecord*, TGPSProtocol) { session_->SRProtocolChange(); }
void TMainForm::CommTxEmpty(TObject*) { session_->CommTxEmpty(); }

// ---- what the session shows and asks

void TMainForm::TSessionSide::LedsChanged(const TSessionLeds& leds) {
  if (leds.Com != shown_.Com) form_.LED_Com->SetDown(leds.Com);
  if (leds.Data != shown_.Data) form_.LED_Data->SetDown(leds.Data);
  if (leds.Sync != shown_.Sync) form_.LED_BaudRate->SetDown(leds.Sync);
  const bool newPicture = leds.FixImage != shown_.FixImage;
  if (newPicture) form_.ValidateLED->SetDownBitmap(form_.ImageList2.at(static_cast<size_t>(leds.FixImage)));
  if (leds.Fix != shown_.Fix) form_.ValidateLED->SetDown(leds.Fix);
  if (newPicture) form_.ValidateLED->update();
  shown_ = leds;
}

void TMainForm::TSessionSide::PortLabelChanged(const std::string& text) {
  SetFittedText(form_.ComName, QString::fromStdString(text));
}

void TMainForm::TSessionSide::BaudRateLabelChanged(const std::string& text) {
  form_.BaudRate->setText(QString::fromStdString(text));
}

void TMainForm::TSessionSide::ProtocolChanged(TGPSProtocol protocol) {
  if (form_.ActionDlg) form_.ActionDlg->ProtocolChanged(protocol);
}

std::optional<TPortChoice> TMainForm::TSessionSide::ChoosePort() { return form_.RunDataSourceDialog(); }

void TMainForm::TSessionSide::ReleaseConnectBtn() { form_.ConnectBtn->SetDown(false); }

void TMainForm::TSessionSide::ShowErrorBox(const std::string& text) { form_.ShowError(QString::fromStdString(text)); }

TSessionTimer& TMainForm::TSessionSide::ProtocolTimer() { return *form_.ProtocolTimer; }

TSessionTimer& TMainForm::TSessionSide::DataLedTimer() { return *form_.LED_DataTimer; }

TSessionTimer& TMainForm::TSessionSide::StaleTimer() { return *form_.StaleTimer; }

void TMainForm::TSessionSide::Pause(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::chrono::steady_clock::time_point TMainForm::TSessionSide::Now() const { return std::chrono::steady_clock::now(); }
