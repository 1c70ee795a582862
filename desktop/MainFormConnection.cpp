// The main window's side of the serial link: connecting and disconnecting, the port, data and
// synchronisation LEDs, the receive path by protocol, the baud and protocol search driven by
// ProtocolTimer, and the pause and switch after a receiver command.
//
// The port's events arrive here from its event thread through the main-thread dispatcher, which
// waits for each handler; so these handlers never run at the same time as any other, and they may
// change the port's BaudRate but never open or close it (closing waits for that very thread). Only
// the button and the timer, which run from the event loop, open and close the port.
#include "desktop/MainForm.h"

#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "controls/NoShapeBtn.h"
#include "desktop/ProtocolSearch.h"
#include "desktop/SetupDataSource.h"
#include "desktop/Timer.h"
#include "platform/PortNames.h"

namespace {

// Runs `fn` when the scope ends, however it ends.
template <typename F>
class Finally {
 public:
  explicit Finally(F fn) : fn_(std::move(fn)) {}
  ~Finally() { fn_(); }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  F fn_;
};

// A probe failure that is the port's absence needs no explanation: the dialog shows what exists.
bool PortIsAbsent(int error) { return error == ENOENT || error == ENODEV || error == ENXIO; }

}  // namespace

PortAvailability TMainForm::ProbePort(const std::string& name) const {
  if (options_.ProbePort) return options_.ProbePort(name);
  return CheckPortAvailable(name, options_.DevRoot, options_.SysRoot);
}

bool TMainForm::PortAvailable() {
  const PortAvailability probe = ProbePort(Comm.ComName());
  if (!probe.available && !PortIsAbsent(probe.error) && !probe.reason.empty()) {
    // The port is there but this user or this moment will not have it: say why before offering
    // the other ports.
    ShowError(QString::fromStdString(probe.reason));
  }
  return probe.available;
}

bool TMainForm::RunDataSourceDialog() {
  std::vector<PortInfo> ports = UsablePorts(options_.SysRoot, options_.DevRoot,
                                            [this](const PortInfo& port) { return ProbePort(port.path).available; });
  TSetupDataSource dialog(this, std::move(ports), Comm.ComName(), Comm.DevicePath(), Comm.BaudRate());
  dialog.OnApply = [this](const std::string& port, std::optional<uint32_t> baud, bool sirf) {
    Comm.SetComName(port);
    if (baud) Comm.SetBaudRate(*baud);
    SR.SetProtocol(sirf ? gpSiRF : gpNMEA);
  };
  SetupDataSource = &dialog;
  Finally forget([] { SetupDataSource = nullptr; });
  const int result = options_.ExecModal ? options_.ExecModal(dialog) : dialog.exec();
  return result == QDialog::Accepted;
}

void TMainForm::ConnectBtnDownChange(QObject*) {
  if (!ConnectBtn->Down()) {
    Comm.SetConnected(false);
    ProtocolTimer->SetEnabled(false);
    ConnectBtn->SetDown(false);
    return;
  }
  // Whatever happens below, a port that is not open leaves the button up.
  Finally release([this] {
    if (!Comm.Connected()) ConnectBtn->SetDown(false);
  });
  if (!PortAvailable()) {
    if (!RunDataSourceDialog()) {
      ConnectBtn->SetDown(false);
      return;
    }
  }
  if (SR.Protocol() == gpAutoDetect) Comm.SetBaudRate(19200);
  try {
    Comm.SetConnected(true);
    ProtocolTimer->SetEnabled(true);
    FSyncTicks = 0;
    FDataSeen = false;
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString("Connect " + Comm.ComName() + " fail!!!\n" + e.what()));
    ConnectBtn->SetDown(false);
  }
}

void TMainForm::CommAfterOpen(TObject*) {
  LED_Com->SetDown(true);
  ValidateLED->SetDown(true);
  ValidateLEDTag = 0;
  // Nothing from an earlier session may be taken for the start of this one, and a switch announced
  // before cannot apply to a port that was opened since.
  SiRF.ClearBuffer();
  NMEA.ClearBuffer();
  SR.FPendingSwitch = kSwitchNone;
}

void TMainForm::CommAfterClose(TObject*) {
  LED_Com->SetDown(false);
  ValidateLED->SetDown(false);
  ValidateLEDTag = 0;
  // No transmit-empty event will come for a closed port; left set, it would drop every later block.
  SR.FPendingSwitch = kSwitchNone;
}

void TMainForm::CommComPortChange(TObject*) { ComName->setText(QString::fromStdString(PortLabel(Comm.ComName()))); }

void TMainForm::CommBaudRateChange(TObject*) {
  BaudRate->setText(QString::number(Comm.BaudRate()));
  // Bytes buffered at the old rate are noise at the new one; a half frame left over could hold up
  // the decoder long after the right rate was found.
  SiRF.ClearBuffer();
  NMEA.ClearBuffer();
}

void TMainForm::CommRxChar(TObject*, int Count) {
  if (Count <= 0) return;
  std::vector<uint8_t> block(static_cast<size_t>(Count));
  const int n = Comm.ReadBuffer(block.data(), Count);

  LED_DataTimer->SetEnabled(false);
  const int64_t interval = DataLedInterval(Count, Comm.BaudRate()).value_or(0);
  LED_DataTimer->SetInterval(static_cast<int>(std::min<int64_t>(interval, std::numeric_limits<int>::max())));
  LED_DataTimer->SetEnabled(true);
  LED_Data->SetDown(true);
  FDataSeen = true;

  if (SR.FPendingSwitch != kSwitchNone || n <= 0) return;
  const uint8_t* data = block.data();
  switch (SR.Protocol()) {
    case gpSiRF:
      SiRF.AddData(data, n);
      SiRF.Decode();
      break;
    case gpNMEA:
      NMEA.AddData(data, n);
      NMEA.Decode();
      break;
    case gpAutoDetect: {
      uint32_t sirfBaud = 0;
      int32_t nmeaBaud = 0;
      const bool s = SiRF.DetectBaudRate(data, n, sirfBaud);
      const bool m = NMEA.DetectBaudRate(data, n, nmeaBaud);
      if (const auto d = DecideDetection(s, sirfBaud, m, static_cast<uint32_t>(nmeaBaud))) {
        Comm.SetBaudRate(d->baud);
        SR.SetProtocol(d->sirf ? gpSiRF : gpNMEA);
      }
      break;
    }
    case gpAutoProtocol:
      if (const auto start = ScanForProtocol(data, static_cast<size_t>(n))) {
        const int32_t rest = n - static_cast<int32_t>(start->offset);
        if (start->sirf) {
          SR.SetProtocol(gpSiRF);
          SiRF.AddData(data + start->offset, rest);
        } else {
          SR.SetProtocol(gpNMEA);
          NMEA.AddData(data + start->offset, rest);
        }
      }
      break;
    case gpASCII:
    case gpBINARY:
      break;
  }
}

void TMainForm::LED_DataTimerTimer(QObject*) {
  LED_Data->SetDown(false);
  LED_DataTimer->SetEnabled(false);
}

void TMainForm::ProtocolOk() {
  if (FSyncTicks == 0) FSyncTicks = 3;
  if (ProtocolTimer->Enabled()) ProtocolTimer->SetEnabled(false);
  if (!LED_BaudRate->Down()) LED_BaudRate->SetDown(true);
}

void TMainForm::ProtocolFail() {
  if (FSyncTicks != 0) return;
  ProtocolTimer->SetEnabled(true);  // a running timer keeps its phase
  LED_BaudRate->SetDown(false);
}

void TMainForm::SRProtocolChange(TSetRecord*, TGPSProtocol) {
  const TGPSProtocol protocol = SR.Protocol();
  LED_BaudRate->SetDown(protocol == gpSiRF || protocol == gpNMEA);
  if (ActionDlg) {
    if (auto* box = ActionDlg->findChild<QWidget*>("NMEA_BaudRate")) box->setEnabled(protocol != gpNMEA);
  }
}

void TMainForm::ProtocolTimerTimer(QObject*) {
  ++FSyncTicks;
  if (ProtocolTick(FSyncTicks, ProtocolTimer->Interval(), FDataSeen) == TTickAction::Listen) {
    Comm.SetBaudRate(19200);
    SR.SetProtocol(gpAutoDetect);
    return;
  }
  // Nothing at all by 6 seconds, or no synchronisation by 10: let the user choose again.
  Comm.SetConnected(false);
  ProtocolTimer->SetEnabled(false);
  if (!RunDataSourceDialog()) {
    ConnectBtn->SetDown(false);
    return;
  }
  try {
    Comm.SetConnected(true);
    FSyncTicks = 0;
    FDataSeen = false;
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
    // The button would otherwise stay down over a closed port.
    ConnectBtn->SetDown(false);
  }
}

void TMainForm::CommTxEmpty(TObject*) {
  // Let the command's bytes leave the line before the port or the protocol changes under them.
  const int64_t pause = TxEmptyPause(Comm.FLastWriteCount.load(), Comm.BaudRate());
  if (options_.Sleep) {
    options_.Sleep(pause);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
  Finally clear([this] { SR.FPendingSwitch = kSwitchNone; });
  switch (SR.FPendingSwitch) {
    case kSwitchMainPortBaud:
      Comm.SetBaudRate(SR.FSerialPort.BaudRate);
      break;
    case kSwitchToNMEA:
      SR.SetProtocol(gpNMEA);
      Comm.SetBaudRate(SR.FSwitchNMEA.BaudRate);
      break;
    default:
      break;
  }
}
