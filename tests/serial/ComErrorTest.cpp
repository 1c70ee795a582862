// What a user reads when the port fails, written out in full: the port's 22 error texts as they
// stand, the system's reason in brackets after the text when there is one (and nothing after it
// when there is none), and the reasons given for a port that cannot be opened.
#include "serial/ComError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/PortNames.h"

namespace {

struct Case {
  int code;        // ErrorCode
  int winError;    // the errno given; -1 for an error raised without one
  const char* message;
};

EComPort Raise(const Case& c) {
  return c.winError == -1 ? EComPort::CreateError(c.code) : EComPort::CreateWithWinError(c.code, c.winError);
}

TEST(ComError, WhatTheUserReads) {
  const Case cases[] = {
      // Every code without a system error: its text alone.
      {1, -1, "Unable to open com port"},
      {2, -1, "WriteFile function failed"},
      {3, -1, "ReadFile function failed"},
      {4, -1, "Invalid Async parameter"},
      {5, -1, "PurgeComm function failed"},
      {6, -1, "Unable to get async status"},
      {7, -1, "SetCommState function failed"},
      {8, -1, "SetCommTimeouts failed"},
      {9, -1, "SetupComm function failed"},
      {10, -1, "ClearCommError function failed"},
      {11, -1, "GetCommModemStatus function failed"},
      {12, -1, "EscapeCommFunction function failed"},
      {13, -1, "TransmitCommChar function failed"},
      {14, -1, "Cannot set SyncMethod while connected"},
      {15, -1, "EnumPorts function failed"},
      {16, -1, "Failed to store settings"},
      {17, -1, "Failed to load settings"},
      {18, -1, "Link (un)registration failed"},
      {19, -1, "Cannot change led state if ComPort is selected"},
      {20, -1, "Cannot wait for event if event thread is created"},
      {21, -1, "WaitForEvent method failed"},
      {22, -1, "A component is linked to OnRxBuf event"},
      // With a system error: the text, then the system's reason in brackets.
      {1, ENOENT, "Unable to open com port (No such file or directory)"},
      {1, EACCES, "Unable to open com port (Permission denied)"},
      {2, EIO, "WriteFile function failed (Input/output error)"},
      {3, EIO, "ReadFile function failed (Input/output error)"},
      {5, EBADF, "PurgeComm function failed (Bad file descriptor)"},
      {7, EINVAL, "SetCommState function failed (Invalid argument)"},
      {10, EBADF, "ClearCommError function failed (Bad file descriptor)"},
      {11, ENOTTY, "GetCommModemStatus function failed (Inappropriate ioctl for device)"},
      // A number the system has no text for keeps its sign.
      {2, -5, "WriteFile function failed (Unknown error -5)"},
  };
  for (const Case& c : cases) {
    const EComPort e = Raise(c);
    EXPECT_EQ(std::string(e.what()), c.message) << c.code << " " << c.winError;
    EXPECT_EQ(e.ErrorCode, c.code) << c.message;
    EXPECT_EQ(e.WinErrorCode, c.winError) << c.message;
  }
  // A number outside 1 to 22 has no text.
  EXPECT_EQ(std::string(ComErrorText(0)), "");
  EXPECT_EQ(std::string(ComErrorText(23)), "");
}

// The reason shown under "Connect ... fail!!!" or "Couldn't open the ... port!" when the device
// cannot be opened. (Refusals for the port's permissions, which look at the file, are in
// PortNamesTest.)
TEST(ComError, WhyAPortCannotBeOpened) {
  const std::string path = "/no-such-folder/ttyUSB0";
  const struct {
    int error;
    std::string reason;
  } cases[] = {
      {ENOENT, path + ": there is no such serial port (is the receiver plugged in?)"},
      {ENODEV, path + ": there is no such serial port (is the receiver plugged in?)"},
      {ENXIO, path + ": the device file is there, but no device is behind it"},
      {EBUSY, path + ": the port is in use by another program"},
      {EWOULDBLOCK, path + ": the port is in use by another program"},
      {ENOTTY, path + ": this is not a serial port"},
      {EIO, path + ": no serial port hardware answers here"},
      {EACCES, path + ": access denied"},  // a file it cannot look at says no more
      {EPERM, path + ": access denied"},
      {EINVAL, path + ": Invalid argument"},  // any other: the system's own text
  };
  for (const auto& c : cases) EXPECT_EQ(PortOpenFailureReason(path, c.error), c.reason) << c.error;
}

}  // namespace
