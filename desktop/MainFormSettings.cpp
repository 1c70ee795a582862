// The settings file: read into the port and the settings record at start, written back at close.
#include "desktop/MainForm.h"

#include <limits>

#include "desktop/DesktopSettings.h"
#include "platform/IniFile.h"

void TMainForm::ReadSettings() {
  const IniFile file(options_.SettingsReadPath);
  std::vector<std::string> errors;
  const TDesktopSettings settings = ReadDesktopSettings(file, errors);

  Comm.SetComName(settings.Port);
  SR.FBaudRate = settings.BaudRate;
  Comm.SetBaudRate(static_cast<uint32_t>(settings.BaudRate));
  SR.SetProtocol(StrToProtocol(settings.Protocol));
  for (size_t k = 0; k < kNMEAMessageKeys.size(); ++k) {
    SR.FSwitchNMEA.Rates[k].Rate = settings.Rates[k];
    SR.FMsgEnabled[k] = settings.Switches[k];
  }
  for (const std::string& error : errors) ShowError(QString::fromStdString(error));
}

void TMainForm::WriteSettings() {
  if (options_.SettingsWritePath.empty()) return;
  // Read the file first, so that lines the program does not know (a user's notes) are kept.
  IniFile file(options_.SettingsWritePath);
  TDesktopSettings settings;
  settings.Port = Comm.ComName();
  settings.Protocol = ProtocolToStr(SR.Protocol());
  const uint32_t baud = Comm.BaudRate();
  settings.BaudRate = baud > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
                          ? std::numeric_limits<int32_t>::max()
                          : static_cast<int32_t>(baud);
  for (size_t k = 0; k < kNMEAMessageKeys.size(); ++k) {
    settings.Rates[k] = SR.FSwitchNMEA.Rates[k].Rate;
    settings.Switches[k] = SR.FMsgEnabled[k];
  }
  WriteDesktopSettings(file, settings);
  file.UpdateFile();  // whole file at once; on failure the old file stays and the reason is raised
}
