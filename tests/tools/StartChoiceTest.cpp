// The start scripts' choice between the receiver and the demonstration (scripts/demo-common.sh),
// run by bash on a /dev and sysfs tree of the test's own, with a settings file it writes: the port
// the settings name when it is present, else a USB, ACM or Bluetooth port, else the demonstration;
// --receiver and --demo choose either way. The line the script prints names the other choice.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/PortTree.h"
#include "common/PtyPair.h"
#include "common/TempDir.h"
#include "handheld/core/DataFile.h"

namespace {

const std::string kScripts = std::string(TRELVISOR_GOLDEN_DIR) + "/../../scripts";

struct Choice {
  int exitCode = -1;
  std::string line;   // what the script says
  std::string start;  // receiver or demo
  std::string port;   // the port the program connects to at start
  std::string errors;
};

// Sources the script's functions and lets them choose for `program` (Trelvisor or Pelmarine) with
// the script's arguments `args`, on the trees of `tree` and the settings file `settings`.
Choice Choose(const std::string& program, const std::vector<std::string>& args, const testutil::PortTree& tree,
              const std::string& settings, const testutil::TempDir& dir) {
  const std::string errors = dir / "stderr";
  std::string command = "TRELVISOR_DEV_ROOT='" + tree.Dev() + "' TRELVISOR_SYS_ROOT='" + tree.Sys() +
                        "' TRELVISOR_SETTINGS='" + settings +
                        "' bash -c 'set -euo pipefail; source \"$0\"; program=$1; shift;"
                        " parse_start_switch scripts/run-x.sh \"$@\"; choose_start \"$program\" scripts/run-x.sh;"
                        " printf \"%s\\n%s\\n\" \"$start\" \"$start_port\"' '" +
                        kScripts + "/demo-common.sh' " + program;
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>'" + errors + "'";
  Choice choice;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return choice;
  std::string out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = ::pclose(pipe);
  choice.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  choice.errors = testutil::ReadFile(errors);
  std::vector<std::string> lines;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  if (lines.size() == 3) {
    choice.line = lines[0];
    choice.start = lines[1];
    choice.port = lines[2];
  } else {
    choice.line = out;
  }
  return choice;
}

std::string Ini(const std::string& port) { return "[Trelvisor]\r\nPort=" + port + "\r\nBaudRate=4800\r\nProtocol=NMEA\r\n"; }

void WriteDataFile(const std::string& file, const std::string& port) {
  handheld::SettingsRecord record = handheld::DefaultSettings();
  record.Port = port;
  const auto bytes = handheld::EncodeSettings(record);
  testutil::WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(StartChoice, TheReceiverWhenOneIsFoundTheDemonstrationOtherwiseAndTheSwitchEitherWay) {
  testutil::PtyPair pty;  // a receiver's line that the settings name
  struct Case {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    // Lays out the trees and writes the settings file.
    std::function<void(testutil::PortTree& tree, const std::string& settings)> prepare;
    const char* start;
    std::function<std::string(const testutil::PortTree& tree)> port;  // "" none
    const char* mentioned;  // a text the line must hold, besides the other choice's switch
  };
  const auto none = [](const testutil::PortTree&) { return std::string(); };
  const Case cases[] = {
      {"the settings name a pty that is there",
       "Trelvisor", {},
       [&pty](testutil::PortTree&, const std::string& settings) { testutil::WriteFile(settings, Ini(pty.Path())); },
       "receiver", [&pty](const testutil::PortTree&) { return pty.Path(); }, "Receiver: Trelvisor starts connected to"},
      {"the settings name COM3 and ttyS2 has a UART",
       "Trelvisor", {},
       [](testutil::PortTree& tree, const std::string& settings) {
         tree.AddPort("ttyS2", "pnp0/00:05", "pnp/serial", "4");
         testutil::WriteFile(settings, Ini("COM3"));
       },
       "receiver", [](const testutil::PortTree& tree) { return tree.Dev("ttyS2"); }, "ttyS2"},
      {"the settings name a port that is gone, but a USB adapter is there",
       "Trelvisor", {},
       [](testutil::PortTree& tree, const std::string& settings) {
         tree.AddPort("ttyUSB0", "usb1/1-1/1-1:1.0", "usb-serial/pl2303", "");
         testutil::WriteFile(settings, Ini(tree.Dev("ttyUSB4")));
       },
       "receiver", none, "ttyUSB0 is present"},
      {"no settings file, a USB receiver of its own",
       "Pelmarine", {},
       [](testutil::PortTree& tree, const std::string&) { tree.AddPort("ttyACM0", "usb1/1-2/1-2:1.0", "usb/cdc_acm", ""); },
       "receiver", none, "ttyACM0 is present"},
      {"a Bluetooth serial link",
       "Trelvisor", {},
       [](testutil::PortTree& tree, const std::string&) { testutil::WriteFile(tree.Dev("rfcomm0"), ""); },
       "receiver", none, "rfcomm0 is present"},
      {"Pelmarine's data file names a pty that is there",
       "Pelmarine", {},
       [&pty](testutil::PortTree&, const std::string& settings) { WriteDataFile(settings, "pty   " + pty.Path()); },
       "receiver", [&pty](const testutil::PortTree&) { return pty.Path(); }, "Receiver: Pelmarine starts connected to"},
      {"Pelmarine's data file names COM2: and ttyS1 has a UART",
       "Pelmarine", {},
       [](testutil::PortTree& tree, const std::string& settings) {
         tree.AddPort("ttyS1", "pnp0/00:06", "pnp/serial", "4");
         WriteDataFile(settings, "Serial   COM2:");
       },
       "receiver", [](const testutil::PortTree& tree) { return tree.Dev("ttyS1"); }, "ttyS1"},
      {"nothing: no settings file, no port",
       "Trelvisor", {}, [](testutil::PortTree&, const std::string&) {}, "demo", none, "no receiver found"},
      {"nothing: the settings name COM1, whose ttyS0 has no UART behind it",
       "Trelvisor", {},
       [](testutil::PortTree& tree, const std::string& settings) {
         tree.AddPort("ttyS0", "platform/serial8250", "platform/serial8250", "0");
         testutil::WriteFile(settings, Ini("COM1"));
       },
       "demo", none, "no receiver found"},
      {"nothing: Pelmarine's data file names the system console",
       "Pelmarine", {},
       [&pty](testutil::PortTree& tree, const std::string& settings) {
         tree.AddConsoleUart("ttyS0", pty);
         WriteDataFile(settings, "Serial   COM1:");
       },
       "demo", none, "no receiver found"},
      {"nothing: Pelmarine's data file names a port that is not there",
       "Pelmarine", {},
       [](testutil::PortTree&, const std::string& settings) { WriteDataFile(settings, "pl2303   ttyUSB9"); },
       "demo", none, "no receiver found"},
      {"--demo with the settings' port there",
       "Trelvisor", {"--demo"},
       [&pty](testutil::PortTree&, const std::string& settings) { testutil::WriteFile(settings, Ini(pty.Path())); },
       "demo", none, "Demonstration (--demo)"},
      {"--demo with a USB adapter there",
       "Pelmarine", {"--demo"},
       [](testutil::PortTree& tree, const std::string&) { tree.AddPort("ttyUSB0", "usb1/1-1/1-1:1.0", "usb-serial/pl2303", ""); },
       "demo", none, "Demonstration (--demo)"},
      {"--receiver with nothing found",
       "Pelmarine", {"--receiver"}, [](testutil::PortTree&, const std::string&) {}, "receiver", none,
       "Receiver (--receiver)"},
      {"--receiver with the settings' port there: it is connected to",
       "Trelvisor", {"--receiver"},
       [&pty](testutil::PortTree&, const std::string& settings) { testutil::WriteFile(settings, Ini(pty.Path())); },
       "receiver", [&pty](const testutil::PortTree&) { return pty.Path(); }, "starts connected to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    testutil::PortTree tree;
    const std::string settings = dir / (std::string(c.program) == "Trelvisor" ? "Trelvisor.INI" : "Trelvisor.dat");
    c.prepare(tree, settings);
    const Choice choice = Choose(c.program, c.args, tree, settings, dir);
    EXPECT_EQ(choice.exitCode, 0) << choice.errors;
    EXPECT_EQ(choice.errors, "");
    EXPECT_EQ(choice.start, c.start) << choice.line;
    EXPECT_EQ(choice.port, c.port(tree)) << choice.line;
    EXPECT_TRUE(Has(choice.line, c.mentioned)) << choice.line;
    // The one line says how to choose the other.
    const std::string other = std::string(c.start) == "demo" ? "scripts/run-x.sh --receiver" : "scripts/run-x.sh --demo";
    EXPECT_TRUE(Has(choice.line, other)) << choice.line;
  }
}

TEST(StartChoice, AnUnknownArgumentIsAUsageError) {
  testutil::TempDir dir;
  testutil::PortTree tree;
  const Choice choice = Choose("Trelvisor", {"--simulator"}, tree, dir / "Trelvisor.INI", dir);
  EXPECT_EQ(choice.exitCode, 2);
  EXPECT_TRUE(Has(choice.errors, "usage: scripts/run-x.sh [--receiver | --demo]")) << choice.errors;
}

}  // namespace
