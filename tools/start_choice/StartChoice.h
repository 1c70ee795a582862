#pragma once
// What the start scripts ask before they start a program: which port the program's settings name,
// whether that port is there, and which port of the kinds receivers come on is there. The answers
// come from the programs' own code (where they look for their settings, their settings readers,
// their port names and their port list), so a change to any of these reaches the scripts too.
#include <string>

enum class StartProgram { Trelvisor, Pelmarine };

struct StartQuestion {
  StartProgram program = StartProgram::Trelvisor;
  std::string programFile;   // the program file a start runs; its folder and name place the settings
  std::string settingsFile;  // another settings file to read; "" for the one the program reads
  std::string devRoot = "/dev";
  std::string sysRoot = "/sys";
};

struct StartAnswer {
  std::string settingsFile;   // the settings file read
  std::string namedPort;      // the device the settings name; "" when they name none
  bool namedPresent = false;  // that device is there and may carry a receiver (PortPresent)
  std::string receiverPort;   // the first USB serial, USB ACM or Bluetooth port present; "" for none
};

// The settings file the program `programFile` reads when this user starts it.
std::string ProgramSettingsFile(StartProgram program, const std::string& programFile);

// The device the settings file names, as the program opens it; "" when the settings name none.
// Trelvisor's settings name a port when their [Trelvisor] section holds a Port entry: a path as it
// is, "COMn" as ttyS(n-1) for n from 1 to 256, any other text as COM1, as the serial port takes it.
// Pelmarine's data file names the port its record holds, read as Pelmarine reads it (a text that
// names no device, "COM257:" among them, gives Pelmarine's own "Serial   COM1:"), when the file is
// there and can be read.
std::string SettingsNamedPort(StartProgram program, const std::string& settingsFile, const std::string& devRoot);

// The first port of the machine's port list that is of a kind receivers come on: USB serial adapters
// (ttyUSB), USB receivers (ttyACM), then Bluetooth serial links (rfcomm), each kind in name order.
std::string ReceiverPortFound(const std::string& sysRoot, const std::string& devRoot);

StartAnswer AskStartChoice(const StartQuestion& question);
