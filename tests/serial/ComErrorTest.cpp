#include "serial/ComError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ComError, TheTwentyTwoTexts) {
  const char* expected[] = {
      "Unable to open com port",
      "WriteFile function failed",
      "ReadFile function failed",
      "Invalid Async parameter",
      "PurgeComm function failed",
      "Unable to get async status",
      "SetCommState function failed",
      "SetCommTimeouts failed",
      "SetupComm function failed",
      "ClearCommError function failed",
      "GetCommModemStatus function failed",
      "EscapeCommFunction function failed",
      "TransmitCommChar function failed",
      "Cannot set SyncMethod while connected",
      "EnumPorts function failed",
      "Failed to store settings",
      "Failed to load settings",
      "Link (un)registration failed",
      "Cannot change led state if ComPort is selected",
      "Cannot wait for event if event thread is created",
      "WaitForEvent method failed",
      "A component is linked to OnRxBuf event",
  };
  for (int code = 1; code <= 22; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(std::string(ComErrorText(code)), expected[code - 1]);
    EComPort plain = EComPort::CreateError(code);
    EXPECT_EQ(std::string(plain.what()), expected[code - 1]);
    EXPECT_EQ(plain.ErrorCode, code);
    EXPECT_EQ(plain.WinErrorCode, -1);
  }
  EXPECT_EQ(std::string(ComErrorText(0)), "");
  EXPECT_EQ(std::string(ComErrorText(23)), "");
}

TEST(ComError, SystemCodeFollowsTheText) {
  struct Case {
    int code, win;
    const char* message;
  } cases[] = {
      {1, 5, "Unable to open com port (win error code: 5)"},
      {2, -5, "WriteFile function failed (win error code: -5)"},
      {7, 22, "SetCommState function failed (win error code: 22)"},
      {11, 0, "GetCommModemStatus function failed (win error code: 0)"},
      {1, -1, "Unable to open com port (win error code: -1)"},
  };
  for (const Case& c : cases) {
    EComPort e = EComPort::CreateWithWinError(c.code, c.win);
    EXPECT_EQ(std::string(e.what()), c.message);
    EXPECT_EQ(e.ErrorCode, c.code);
    EXPECT_EQ(e.WinErrorCode, c.win);
  }
}

}  // namespace
