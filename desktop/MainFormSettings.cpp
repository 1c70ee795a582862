// The settings file: read into the port and the settings record at start, written back at close.
#include "desktop/MainForm.h"

#include <limits>

#include "desktop/DesktopSettings.h"
#include "platform/FileOwner.h"
#include "platform/Format.h"
#include "platform/IniFile.h"

namespace {

// Why the file read at start will not be written at close, or "" when it will.
std::string KeptFileMessage(const IniFile& file, const std::string& writePath) {
  const std::string name = file.FileName();
  const char* kept = kKeptFileNote;
  switch (file.State()) {
    case IniFile::ReadState::Unreadable:
      return Format("Unable to read %s", {name}) + " (" + file.ReadError() + ")" + kept;
    case IniFile::ReadState::OtherOwner:
      if (!KeepsOtherUsersFile(file.ReadError(), name, writePath)) return {};
      return OtherUsersFileMessage(name, file.ReadError());
    case IniFile::ReadState::Truncated:
      return Format("Unable to read %s", {name}) + " (" + file.ReadError() + "): only its first " +
             std::to_string(IniFile::kMaxFileSize / (1 << 20)) + " MB was read" + kept;
    default:
      return {};
  }
}

}  // namespace

void TMainForm::ReadSettings() {
  const IniFile file(options_.SettingsReadPath);
  std::vector<std::string> errors;
  // A file that is there but was not read whole is never written over: the values of this run would
  // replace what could not be read (an unreadable file, a folder, a pipe, a file too large). Nor is
  // another user's file: the saved file would be this user's, taken from its owner (see FileOwner.h;
  // settings shipped beside the program are only read, and the user's own file is written).
  const std::string kept = KeptFileMessage(file, options_.SettingsWritePath);
  keepSettingsFile_ = !kept.empty();
  if (keepSettingsFile_) errors.push_back(kept);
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
  if (options_.SettingsWritePath.empty() || keepSettingsFile_) return;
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
