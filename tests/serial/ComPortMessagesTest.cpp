// The messages a user reads when the line fails, as the windows show them: what failed, then the
// system's reason in its own words. On real pseudo-terminals: a receiver pulled out, a write that
// cannot go out, and opens the system refuses.
#include "common/InaccessiblePath.h"
#include "common/PtyPair.h"
#include "platform/MainThreadDispatcher.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

// One receiver line: the pty, and a port on it that is not yet open.
struct Line {
  MainThreadDispatcher dispatcher;  // this test's thread is the main thread
  testutil::PtyPair pty;
  TComPort port{dispatcher};
  std::string lost;  // what the port said when its device went away

  Line() {
    port.SetComName(pty.Path());
    port.SetBaudRate(4800);
    port.SetEvents({evRxChar, evTxEmpty});
    port.OnDeviceLost = [this](TObject*, const EComPort& error) { lost = error.what(); };
  }
};

// The message of the port's error that `f` raises; nullopt when it raises none.
std::optional<std::string> MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EComPort& e) {
    return e.what();
  }
  return std::nullopt;
}

TEST(ComPortMessages, WhatTheUserReadsWhenTheLineFails) {
  struct Case {
    const char* name;
    std::function<std::optional<std::string>(Line&)> provoke;
    std::string message;
  } cases[] = {
      {"receiver pulled out",
       [](Line& l) -> std::optional<std::string> {
         l.port.SetConnected(true);
         l.pty.CloseMaster();
         if (!l.dispatcher.RunUntil([&] { return !l.lost.empty(); }, 5s)) return std::nullopt;
         return l.lost;
       },
       "ReadFile function failed (Input/output error)"},
      {"write to a receiver pulled out",
       [](Line& l) {
         l.port.SetConnected(true);
         l.pty.CloseMaster();
         return MessageOf([&] { l.port.WriteText("$PSRF100,1,9600,8,1,0*0D\r\n"); });
       },
       "WriteFile function failed (Input/output error)"},
      {"write held back past its time",
       [](Line& l) {
         // The receiver sends XOFF and reads nothing: a block four times what a pty buffers
         // cannot go out within the write's time.
         l.port.FlowControl().SetXonXoffOut(true);
         l.port.Timeouts().SetWriteTotalMultiplier(0);
         l.port.Timeouts().SetWriteTotalConstant(100);
         l.port.SetConnected(true);
         l.pty.Write("\x13");
         const std::string block(64 * 1024, 'x');
         return MessageOf([&] { l.port.WriteBuffer(block.data(), static_cast<int>(block.size())); });
       },
       "WriteFile function failed (Connection timed out)"},
      {"open of a port that is not there",
       [](Line& l) {
         l.port.SetComName("/dev/no-such-serial-port");
         return MessageOf([&] { l.port.SetConnected(true); });
       },
       "Unable to open com port (No such file or directory)"},
      // Whoever the user: TIOCEXCL refuses others, the lock refuses root.
      {"open of a port in use",
       [](Line& l) {
         TComPort holder(l.dispatcher);
         holder.SetComName(l.pty.Path());
         holder.SetEvents({});
         holder.SetConnected(true);
         return MessageOf([&] { l.port.SetConnected(true); });
       },
       "Unable to open com port (Device or resource busy)"},
      // Rate 0 would hang the line up on Linux: the line refuses it.
      {"open at a rate the line refuses",
       [](Line& l) {
         l.port.SetBaudRate(0);
         return MessageOf([&] { l.port.SetConnected(true); });
       },
       "SetCommState function failed (Invalid argument)"},
  };
  for (const Case& c : cases) {
    Line line;
    EXPECT_EQ(c.provoke(line), c.message) << c.name;
    line.port.SetConnected(false);
  }
}

TEST(ComPortMessages, WhatTheUserReadsWhenAnOpenIsRefusedForPermission) {
  Line line;
  testutil::InaccessiblePath denied(line.pty.Path());
  if (!denied.Holds()) GTEST_SKIP() << "this user cannot be kept out of the port";
  EXPECT_EQ(MessageOf([&] { line.port.SetConnected(true); }), "Unable to open com port (Permission denied)");
}

}  // namespace
