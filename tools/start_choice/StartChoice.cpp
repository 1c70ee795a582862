/*
 * AskStartChoice answers the scripts' question in a fixed order: the settings file, given or
 * placed as the program places it, then the port those settings name, then whether that port is
 * present, then a separate scan for a receiver port. Each step reuses the programs' own settings
 * lookup, settings readers, port-name rules and port list rather than rules of its own. An empty
 * settings name falls back to the program's own file, and an unread or portless file leaves the
 * named port empty.
 */
#include "StartChoice.h"

#include <string_view>
#include <vector>

#include "desktop/DesktopSettings.h"
#include "desktop/FileNameHelpers.h"
#include "handheld/core/DataFile.h"
#include "handheld/core/PortText.h"
#include "platform/IniFile.h"
#include "platform/PortList.h"
#include "platform/PortNames.h"
#include "platform/ProgramPaths.h"

// Trelvisor's settings are the program file's base name plus ".INI"; Pelmarine's are its fixed
// data file name. Both are resolved in the program file's folder through SettingsLocation.
std::string ProgramSettingsFile(StartProgram program, const std::string& programFile) {
  const SettingsLocation location = SettingsLocation::ForProgramIn(DirectoryOf(programFile));
  if (program == StartProgram::Trelvisor) return location.ReadPath(ExtractFileBaseName(programFile) + ".INI");
  return location.ReadPath(handheld::kDataFileName);
}

std::string SettingsNamedPort(StartProgram program, const std::string& settingsFile, const std::string& devRoot) {
  if (program == StartProgram::Trelvisor) {
    const IniFile file(settingsFile);
    // An absent Port entry gives "", not whatever value the full settings reader would put in its
    // place.
    if (!file.ValueExists(kMainSection, "Port")) return {};
    std::vector<std::string> errors;  // the other values' complaints are the program's to show
    return DevicePathFor(NormalizeComName(ReadDesktopSettings(file, errors).Port), devRoot);
  }
  const handheld::DataFileRead read = handheld::ReadDataFile(settingsFile);
  // A missing file or one that fails to read names no port, so the answer is "".
  if (!read.existed || !read.error.empty()) return {};
  return handheld::DevicePathOf(handheld::DeviceNameOf(read.record.Port), devRoot);
}

std::string ReceiverPortFound(const std::string& sysRoot, const std::string& devRoot) {
  const std::vector<PortInfo> ports = ListSerialPorts(sysRoot, devRoot);
  using namespace std::string_view_literals;
  // The kind loop is outside the port loop, so any ttyUSB port wins over every ttyACM port,
  // whatever the list order. Within one kind, the list's order decides.
  for (const std::string_view kind : {"ttyUSB"sv, "ttyACM"sv, kBluetoothPortPrefix})
    for (const PortInfo& port : ports)
      if (IsPortNameOfKind(port.name, kind)) return port.path;
  return {};
}

StartAnswer AskStartChoice(const StartQuestion& question) {
  StartAnswer answer;
  answer.settingsFile = question.settingsFile.empty() ? ProgramSettingsFile(question.program, question.programFile)
                                                      : question.settingsFile;
  answer.namedPort = SettingsNamedPort(question.program, answer.settingsFile, question.devRoot);
  // This must follow namedPort, which it tests; an empty namedPort is passed on as it is.
  answer.namedPresent = PortPresent(answer.namedPort, question.sysRoot, question.devRoot);
  answer.receiverPort = ReceiverPortFound(question.sysRoot, question.devRoot);
  return answer;
}
