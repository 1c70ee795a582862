#pragma once
// The tty line through termios2, the only interface that sets any rate (BOTHER). Its kernel header
// clashes with <termios.h>, so it is used in TtySettings.cpp alone and everything else goes through
// the plain types here.
#include "platform/SerialDevice.h"

#include <cstdint>

// What a tty's line is set to, as read back from the driver.
struct TtyLineState {
  uint32_t baudRate = 0;
  uint8_t dataBits = 8;
  SerialParity parity = SerialParity::None;
  bool twoStopBits = false;
  bool rtsCtsFlow = false;
  bool xonXoffOut = false;
  bool xonXoffIn = false;
  bool checkParity = false;
  uint8_t xonChar = 0;
  uint8_t xoffChar = 0;
  bool raw = false;  // no echo, no line editing, no signals, no output or input translation
};

// Reads the line of the tty open on fd. 0 or errno (ENOTTY when fd is no tty).
int TtyReadLineState(int fd, TtyLineState& state);

// Puts the tty into raw mode (VMIN = VTIME = 0, receiver on, modem control ignored), keeping its rate.
int TtyMakeRaw(int fd);

// Applies settings to the tty open on fd: raw mode, rate, framing, flow control, DTR and RTS. A
// setting that Linux cannot do or the driver did not take is refused with EINVAL, and whatever was
// already changed is put back.
int TtyApplyLineSettings(int fd, const SerialLineSettings& settings);
