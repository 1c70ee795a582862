// The start scripts' choice between the receiver and the demonstration (scripts/demo-common.sh),
// run by bash on a /dev and sysfs tree of the test's own, with a settings file it writes: the port
// the settings name when it is present, else a USB, ACM or Bluetooth port, else the demonstration;
// --receiver and --demo choose either way. The line the script prints names the other choice. The
// script asks tools/start_choice, which answers with the programs' own readers and port rules, and
// first with their display check.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Fixtures.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"
#include "common/ShellCommand.h"
#include "common/TempDir.h"
#include "common/UnixSocket.h"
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
  using testutil::ShellWord;
  // Sourced as the start scripts source it, then asked to choose.
  const std::string choose =
      "set -euo pipefail; source \"$0\"; program=$1; shift;"
      " parse_start_switch scripts/run-x.sh \"$@\"; choose_start \"$program\" scripts/run-x.sh;"
      " printf '%s\\n%s\\n' \"$start\" \"$start_port\"";
  std::string command = "build=" + ShellWord(testutil::BuildDir()) + " TRELVISOR_DEV_ROOT=" + ShellWord(tree.Dev()) +
                        " TRELVISOR_SYS_ROOT=" + ShellWord(tree.Sys()) + " TRELVISOR_SETTINGS=" + ShellWord(settings) +
                        " bash -c " + ShellWord(choose) + " " + ShellWord(kScripts + "/demo-common.sh") + " " +
                        ShellWord(program);
  for (const std::string& a : args) command += " " + ShellWord(a);
  command += " 2>" + ShellWord(errors);
  Choice choice;
  const testutil::ShellRun run = testutil::RunShellCommand(command);
  const std::string& out = run.output;
  choice.exitCode = run.exitCode;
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
       [&pty](testutil::PortTree& tree, const std::string& settings) {
         tree.AddPort("ttyS2", "pnp0/00:05", "pnp/serial", "4");
         tree.LinkNode("ttyS2", pty.Path());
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
       [](testutil::PortTree& tree, const std::string&) { tree.AddRfcomm("rfcomm0", "00:11:22:33:44:55"); },
       "receiver", none, "rfcomm0 is present"},
      {"a USB adapter is taken before a Bluetooth link and a USB receiver",
       "Pelmarine", {},
       [](testutil::PortTree& tree, const std::string&) {
         tree.AddRfcomm("rfcomm0", "00:11:22:33:44:55");
         tree.AddPort("ttyACM0", "usb1/1-2/1-2:1.0", "usb/cdc_acm", "");
         tree.AddPort("ttyUSB1", "usb1/1-1/1-1:1.0", "usb-serial/pl2303", "");
       },
       "receiver", none, "ttyUSB1 is present"},
      {"the settings name a path of the shell's own characters: it is only data",
       "Trelvisor", {},
       [&pty](testutil::PortTree& tree, const std::string& settings) {
         const std::string odd = tree.Dev("gps $(touch ran) `touch ran` ';touch ran;' \"x\" *");
         std::filesystem::create_symlink(pty.Path(), odd);
         testutil::WriteFile(settings, Ini(odd));
       },
       "receiver", [](const testutil::PortTree& tree) { return tree.Dev("gps $(touch ran) `touch ran` ';touch ran;' \"x\" *"); },
       "Receiver: Trelvisor starts connected to"},
      {"Pelmarine's data file names a pty that is there",
       "Pelmarine", {},
       [&pty](testutil::PortTree&, const std::string& settings) { WriteDataFile(settings, "pty   " + pty.Path()); },
       "receiver", [&pty](const testutil::PortTree&) { return pty.Path(); }, "Receiver: Pelmarine starts connected to"},
      {"Pelmarine's data file names COM2: and ttyS1 has a UART",
       "Pelmarine", {},
       [&pty](testutil::PortTree& tree, const std::string& settings) {
         tree.AddPort("ttyS1", "pnp0/00:06", "pnp/serial", "4");
         tree.LinkNode("ttyS1", pty.Path());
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
      {"nothing: the settings name /dev/null",
       "Trelvisor", {},
       [](testutil::PortTree&, const std::string& settings) { testutil::WriteFile(settings, Ini("/dev/null")); },
       "demo", none, "no receiver found"},
      {"nothing: the settings name a pipe",
       "Trelvisor", {},
       [](testutil::PortTree& tree, const std::string& settings) {
         ASSERT_EQ(mkfifo(tree.Dev("gps").c_str(), 0600), 0);
         testutil::WriteFile(settings, Ini(tree.Dev("gps")));
       },
       "demo", none, "no receiver found"},
      {"nothing: the settings name a folder",
       "Trelvisor", {},
       [](testutil::PortTree& tree, const std::string& settings) { testutil::WriteFile(settings, Ini(tree.Dev())); },
       "demo", none, "no receiver found"},
      {"nothing: Pelmarine's data file names a plain file",
       "Pelmarine", {},
       [](testutil::PortTree& tree, const std::string& settings) {
         testutil::WriteFile(tree.Dev("ttyUSB0"), "$GPGGA,,,,,,0,00,,,M,,M,,*66\r\n");
         WriteDataFile(settings, "pl2303   ttyUSB0");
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
    EXPECT_FALSE(std::filesystem::exists("ran")) << "a settings text was run as a command";
  }
}

// Runs tools/start_choice with `args`, each one word, and `environment` ("NAME=word ..." or "");
// its standard output.
testutil::ShellRun RunTool(const std::vector<std::string>& args, const std::string& environment = "") {
  std::string command = environment + " " + testutil::ShellWord(testutil::BuildDir() + "/tools/start_choice");
  for (const std::string& a : args) command += " " + testutil::ShellWord(a);
  return testutil::RunShellCommand(command);
}

// The tool's answer, its fields without their NUL ends.
std::vector<std::string> Fields(const std::string& output) {
  std::vector<std::string> fields;
  for (size_t at = 0; at < output.size();) {
    const size_t end = output.find('\0', at);
    if (end == std::string::npos) {
      fields.push_back(output.substr(at) + "(no NUL)");
      break;
    }
    fields.push_back(output.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// Which device the settings name is the programs' own rule: COM1 to COM256 are the serial ports
// ttyS0 to ttyS255; a number past them is none of them, which Trelvisor's port reads as COM1 and
// Pelmarine's data file as its own "Serial   COM1:".
TEST(StartChoice, TheSettingsNameTheDeviceTheProgramOpensUpToCom256) {
  testutil::PtyPair uart;
  testutil::PortTree tree;
  tree.AddPort("ttyS255", "pnp0/00:ff", "pnp/serial", "4");
  tree.LinkNode("ttyS255", uart.Path());
  const std::string ttyS0 = tree.Dev("ttyS0");
  const std::string ttyS6 = tree.Dev("ttyS6");
  const std::string ttyS255 = tree.Dev("ttyS255");
  struct Case {
    const char* program;
    std::string settings;  // the INI's text, or the data file's port text
    std::string named;
    const char* present;
  } cases[] = {
      {"trelvisor", Ini("COM256"), ttyS255, "yes"},
      {"trelvisor", Ini("256"), ttyS255, "yes"},
      {"trelvisor", Ini("COM257"), ttyS0, "no"},
      {"trelvisor", Ini("COM0"), ttyS0, "no"},
      {"trelvisor", Ini("com7"), ttyS6, "no"},
      {"trelvisor", Ini("/dev/serial/by-id/usb-gps"), "/dev/serial/by-id/usb-gps", "no"},
      {"trelvisor", "[Trelvisor]\r\nBaudRate=4800\r\n[NMEA]\r\nPort=COM256\r\n", "", "no"},
      {"pelmarine", "Serial   COM256:", ttyS255, "yes"},
      {"pelmarine", "Serial   COM257:", ttyS0, "no"},
      {"pelmarine", "Serial   COM7", ttyS6, "no"},
      {"pelmarine", "ftdi_sio   ttyUSB0", tree.Dev("ttyUSB0"), "no"},
      {"pelmarine", "pty   /dev/pts/none", "/dev/pts/none", "no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    testutil::TempDir dir;
    const std::string file = dir / "settings";
    if (std::string(c.program) == "trelvisor") {
      testutil::WriteFile(file, c.settings);
    } else {
      WriteDataFile(file, c.settings);
    }
    const testutil::ShellRun run =
        RunTool({c.program, dir / "Program", "--settings", file, "--dev", tree.Dev(), "--sys", tree.Sys()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Fields(run.output), (std::vector<std::string>{file, c.named, c.present, ""}));
  }
}

// A port is present only when it is a line the programs would open: a serial port or a
// pseudo-terminal that is there. Any other file the settings name is not, whatever either program's
// settings call it.
TEST(StartChoice, OnlyASerialLineThatIsThereIsPresent) {
  testutil::PtyPair pty;
  testutil::TempDir dir;
  const std::string dev = dir / "dev";
  testutil::WriteFile(dev + "/plain", "");
  ASSERT_EQ(mkfifo((dev + "/pipe").c_str(), 0600), 0);
  std::filesystem::create_directories(dev + "/folder");
  // Each device by its path; Pelmarine's short port text names one in the device folder by its name.
  const struct {
    std::string device;
    const char* present;
  } cases[] = {
      {pty.Path(), "yes"}, {"/dev/null", "no"}, {"pipe", "no"},      {"folder", "no"},
      {"plain", "no"},     {"/dev/tty", "no"},  {"/dev/ptmx", "no"}, {"gone", "no"},
  };
  for (const auto& c : cases) {
    const std::string path = c.device.front() == '/' ? c.device : dev + "/" + c.device;
    for (const char* program : {"trelvisor", "pelmarine"}) {
      SCOPED_TRACE(std::string(program) + " " + path);
      const std::string file = dir / "settings";
      if (std::string(program) == "trelvisor") {
        testutil::WriteFile(file, Ini(path));
      } else {
        WriteDataFile(file, "port   " + c.device);
      }
      const testutil::ShellRun run =
          RunTool({program, dir / "Program", "--settings", file, "--dev", dev, "--sys", dir / "sys"});
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(Fields(run.output), (std::vector<std::string>{file, path, c.present, ""}));
    }
  }
}

TEST(StartChoice, TheSettingsFileIsTheOneTheProgramReadsAndMissingSettingsNameNoPort) {
  testutil::TempDir dir;
  testutil::PortTree tree;
  tree.AddPort("ttyUSB0", "usb1/1-1/1-1:1.0", "usb-serial/pl2303", "");
  // The programs' folder takes new files, so the settings are beside them, under their own names.
  const struct {
    const char* program;
    std::string file;
    std::string settings;
  } cases[] = {
      {"trelvisor", dir / "Trelvisor", dir / "Trelvisor.INI"},
      {"pelmarine", dir / "Pelmarine", dir / "Trelvisor.dat"},
  };
  for (const auto& c : cases) {
    const testutil::ShellRun run = RunTool({c.program, c.file, "--dev", tree.Dev(), "--sys", tree.Sys()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Fields(run.output), (std::vector<std::string>{c.settings, "", "no", tree.Dev("ttyUSB0")})) << c.program;
  }
  const testutil::ShellRun bad = RunTool({"pelmarine", dir / "Pelmarine", "--dev"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.output, "") << "a refused question has no answer";
}

// The demonstration's script looks for an open Pelmarine before it writes anything: the tool asks
// it to come forward as a second start of Pelmarine does, at the same meeting point.
TEST(StartChoice, AnOpenPelmarineIsAskedToComeForward) {
  testutil::TempDir runtime;
  const std::string environment = "XDG_RUNTIME_DIR=" + testutil::ShellWord(runtime.path());
  testutil::ShellRun run = RunTool({"--hand-over"}, environment);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "") << "none is open";

  // An open Pelmarine's meeting point.
  const std::string path = runtime / "TRELVISOR";
  testutil::UnixSocket server(path, true);
  ASSERT_GE(server.Fd(), 0) << server.Error();
  run = RunTool({"--hand-over"}, environment);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "Pelmarine is already running: its window was brought forward, and this start ends.\n");
  const int peer = ::accept(server.Fd(), nullptr, nullptr);
  ASSERT_GE(peer, 0);
  std::string request;
  char c = 0;
  while (request.size() < 16 && ::read(peer, &c, 1) == 1) request.push_back(c);
  EXPECT_EQ(request, "raise\n");
  ::close(peer);
}

TEST(StartChoice, AnUnknownArgumentIsAUsageError) {
  testutil::TempDir dir;
  testutil::PortTree tree;
  const Choice choice = Choose("Trelvisor", {"--simulator"}, tree, dir / "Trelvisor.INI", dir);
  EXPECT_EQ(choice.exitCode, 2);
  EXPECT_TRUE(Has(choice.errors, "usage: scripts/run-x.sh [--receiver | --demo]")) << choice.errors;
}

// Every entry under `folder`, as paths relative to it, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    entries.push_back(entry.path().lexically_relative(folder).string());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A shell script at `file` that may be run.
void WriteScript(const std::filesystem::path& file, const std::string& text) {
  testutil::WriteFile(file, "#!/bin/sh\n" + text + "\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// The start scripts as a user runs them, on a display the program could not use: they say so in the
// program's own line and stop before anything but the start choice's tool is built, and before
// anything is started or written. Run from a copy of the scripts whose package check and cmake are
// stand-ins that note each call, in a build folder that holds the tool as built and, for every other
// program a script may start, a stand-in that notes it when it is started. An open Pelmarine is there
// to be brought forward: it is not asked.
TEST(StartScripts, OnADisplayTheProgramCannotUseTheyStopWithItsLineBeforeBuildingStartingOrWriting) {
  struct Case {
    const char* script;
    std::vector<std::string> args;
    std::string environment;  // on top of one without any display or platform
    std::string line;
  };
  const std::string deadX = " could not be opened: no X server answers there, or it refused this user. "
                            "Run it from a desktop session, or on a virtual display: xvfb-run ";
  const Case cases[] = {
      {"run-desktop.sh", {"--demo"}, "DISPLAY=:999",
       "Trelvisor cannot start: the X display \":999\" (DISPLAY)" + deadX + "scripts/run-desktop.sh"},
      {"run-desktop.sh", {}, "DISPLAY=:999",
       "Trelvisor cannot start: the X display \":999\" (DISPLAY)" + deadX + "scripts/run-desktop.sh"},
      {"run-handheld.sh", {}, "DISPLAY=:999",
       "Pelmarine cannot start: the X display \":999\" (DISPLAY)" + deadX + "scripts/run-handheld.sh"},
      {"run-handheld.sh", {"--demo"}, "DISPLAY=:999",
       "Pelmarine cannot start: the X display \":999\" (DISPLAY)" + deadX + "scripts/run-handheld.sh"},
      {"run-desktop.sh", {"--receiver"}, "",
       "Trelvisor cannot start: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). "
       "Run it from a desktop session, or on a virtual display: xvfb-run scripts/run-desktop.sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + (c.args.empty() ? "" : c.args.front()) + " " + c.environment);
    const testutil::TempDir tree;
    std::filesystem::create_directories(tree.path() / "scripts");
    for (const char* script : {"run-desktop.sh", "run-handheld.sh", "demo-common.sh"})
      std::filesystem::copy_file(kScripts + "/" + script, tree.path() / "scripts" / script,
                                 std::filesystem::copy_options::none);
    const std::string record = tree / "record";
    WriteScript(tree.path() / "scripts" / "deps.sh", "echo deps >>\"$RECORD\"");
    WriteScript(tree.path() / "bin" / "cmake", "echo \"cmake $*\" >>\"$RECORD\"");
    const std::filesystem::path build = tree.path() / "build";
    std::filesystem::create_directories(build / "tools");
    std::filesystem::create_symlink(testutil::BuildDir() + "/tools/start_choice", build / "tools" / "start_choice");
    for (const char* program :
         {"tools/receiver_sim", "tools/pelmarine_settings", "desktop/Trelvisor", "handheld/Pelmarine"})
      WriteScript(build / program, "echo \"started $0\" >>\"$RECORD\"");
    const testutil::TempDir runtime;
    testutil::UnixSocket pelmarine(runtime / "TRELVISOR", true);
    ASSERT_GE(pelmarine.Fd(), 0) << pelmarine.Error();
    const std::vector<std::string> before = Entries(build);

    using testutil::ShellWord;
    std::string command = "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE PATH=" +
                          ShellWord(tree / "bin") + ":\"$PATH\" RECORD=" + ShellWord(record) +
                          " BUILD_DIR=" + ShellWord(build.string()) + " XDG_RUNTIME_DIR=" + ShellWord(runtime.path()) +
                          " " + c.environment + " bash " + ShellWord((tree.path() / "scripts" / c.script).string());
    for (const std::string& a : c.args) command += " " + ShellWord(a);
    const std::string errors = tree / "stderr";
    const testutil::ShellRun run = testutil::RunShellCommand(command + " 2>" + ShellWord(errors));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(testutil::ReadFile(errors), c.line + "\n");
    EXPECT_EQ(testutil::ReadFile(record), "deps\ncmake -S . -B " + build.string() +
                                              " -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVISOR_TESTS=OFF\n"
                                              "cmake --build " + build.string() + " --target start_choice\n");
    EXPECT_EQ(Entries(build), before);
    pollfd asked{pelmarine.Fd(), POLLIN, 0};
    EXPECT_EQ(::poll(&asked, 1, 0), 0) << "the open Pelmarine was asked to come forward";
  }
}

}  // namespace
