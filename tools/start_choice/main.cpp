// start_choice: answers the start scripts' questions (scripts/demo-common.sh) from the programs' own
// code, so the scripts hold no settings reader and no port rule of their own.
//
//   start_choice trelvisor|pelmarine PROGRAM [--settings FILE] [--dev DIR] [--sys DIR]
//
// PROGRAM is the program file a start runs; its folder and name place the settings file, as the
// program finds it when this user starts it (--settings reads another). Prints four fields, each
// ended by a NUL byte, since a settings file may name any text as its port: the settings file, the
// device its settings name ("" for none), "yes" or "no" for whether that device is there and may carry
// a receiver, and the first USB serial, USB ACM or Bluetooth port present ("" for none). --dev and
// --sys put the device folder and sysfs elsewhere (default /dev and /sys).
//
//   start_choice --display trelvisor|pelmarine COMMAND
//
// Tries the display as the program does before it starts (the same check, on this environment):
// prints nothing and exits 0 when the program could show its window; otherwise prints the line the
// program would print, with COMMAND (the script) as what to run on a virtual display, and exits 1.
// A display that does not answer is waited for, and said to be, as the program does.
//
//   start_choice --hand-over
//
// When a Pelmarine of this user is open, asks it to come forward as a second start of Pelmarine
// would, says so as Pelmarine does, and exits 3; when none is open, prints nothing and exits 0.
//
// Exit 0 with the answer (1 for a display the program could not use); a bad option: a message and
// exit 2.
#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

#include "StartChoice.h"
#include "handheld/ui/SingleInstance.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/TerminationSignals.h"

namespace {

int Fail(const std::string& why) {
  std::cerr << "start_choice: " << why << "\n"
            << "usage: start_choice trelvisor|pelmarine PROGRAM [--settings FILE] [--dev DIR] [--sys DIR]\n"
            << "       start_choice --display trelvisor|pelmarine COMMAND\n"
            << "       start_choice --hand-over\n";
  return 2;
}

void PutField(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\0', stdout);
}

int CheckDisplay(const std::string& program, const std::string& command) {
  std::string name;
  if (program == "trelvisor") {
    name = "Trelvisor";
  } else if (program == "pelmarine") {
    name = "Pelmarine";
  } else {
    return Fail("not a program: " + program);
  }
  EndAtOnceOnTerminationSignals();
  const std::string noDisplay = NoDisplayMessage(name, command);
  if (noDisplay.empty()) return 0;
  std::cerr << noDisplay << "\n";
  return 1;
}

int HandOver(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SingleInstance instance;
  if (!instance.AskRunningToComeForward()) return 0;
  std::cout << kBroughtForwardText << "\n";
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--hand-over") return HandOver(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--display") return CheckDisplay(argv[2], argv[3]);
  if (argc < 3) return Fail("a program and its file are needed");
  StartQuestion question;
  const std::string program = argv[1];
  if (program == "trelvisor") {
    question.program = StartProgram::Trelvisor;
  } else if (program == "pelmarine") {
    question.program = StartProgram::Pelmarine;
  } else {
    return Fail("not a program: " + program);
  }
  question.programFile = argv[2];
  if (question.programFile.empty()) return Fail("the program file is empty");
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Fail(arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--settings") {
      question.settingsFile = value;
    } else if (arg == "--dev") {
      question.devRoot = value;
    } else if (arg == "--sys") {
      question.sysRoot = value;
    } else {
      return Fail("unknown option " + arg);
    }
  }
  const StartAnswer answer = AskStartChoice(question);
  PutField(answer.settingsFile);
  PutField(answer.namedPort);
  PutField(answer.namedPresent ? "yes" : "no");
  PutField(answer.receiverPort);
  return std::fflush(stdout) == 0 ? 0 : 2;
}
