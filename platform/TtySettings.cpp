#include "platform/TtySettings.h"

// termios2 and BOTHER; must not meet <termios.h> in this file.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>

namespace {

int GetTermios(int fd, termios2& t) { return ioctl(fd, TCGETS2, &t) == 0 ? 0 : errno; }

int SetTermios(int fd, const termios2& t) { return ioctl(fd, TCSETS2, &t) == 0 ? 0 : errno; }

// The classic rate codes; any other rate goes through BOTHER.
speed_t RateCode(uint32_t rate) {
  switch (rate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 2500000: return B2500000;
    case 3000000: return B3000000;
    case 3500000: return B3500000;
    case 4000000: return B4000000;
    default: return BOTHER;
  }
}

void SetRaw(termios2& t) {
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                 INPCK | IGNPAR | IUCLC | IMAXBEL);
  // A break is counted by the driver; it must not also appear as a NUL byte in the data.
  t.c_iflag |= IGNBRK;
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOKE | ICANON | ISIG | IEXTEN | NOFLSH |
                 TOSTOP);
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

// Linux has no DSR handshake, no DTR handshake, one flag for both RTS/CTS directions, no 1.5 stop
// bits except with 5 data bits (where the UART gives 1.5 for "two"), and no replacement byte other
// than NUL for a parity error; the same character cannot start and stop output.
bool Possible(const SerialLineSettings& s) {
  if (s.baudRate == 0) return false;
  if (s.dataBits < 5 || s.dataBits > 8) return false;
  if (s.stopBits == SerialStopBits::OneAndHalf && s.dataBits != 5) return false;
  if (s.stopBits == SerialStopBits::Two && s.dataBits == 5) return false;
  if (s.ctsOutputFlow != (s.rts == SerialLineControl::Handshake)) return false;
  if (s.rts == SerialLineControl::Toggle) return false;
  if (s.dtr == SerialLineControl::Handshake || s.dsrOutputFlow || s.dsrSensitivity) return false;
  if (s.checkParity && s.replaceParityErrors && s.parityReplaceChar != 0) return false;
  if (s.xonChar == s.xoffChar) return false;
  return true;
}

tcflag_t SizeFlag(uint8_t bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

// Modem output lines; a device without them (a pty) simply has nothing to set.
int SetModemLine(int fd, int line, bool on) {
  if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return 0;
  if (errno == ENOTTY || errno == EINVAL) return 0;
  return errno;
}

bool RateTaken(uint32_t wanted, uint32_t got) {
  // A UART tolerates about 3 % between the two ends; a driver that rounded further did not take it.
  return std::llabs(static_cast<long long>(got) - static_cast<long long>(wanted)) * 100 <=
         static_cast<long long>(wanted) * 3;
}

}  // namespace

int TtyReadLineState(int fd, TtyLineState& state) {
  termios2 t{};
  if (int e = GetTermios(fd, t)) return e;
  state.baudRate = t.c_ospeed;
  switch (t.c_cflag & CSIZE) {
    case CS5: state.dataBits = 5; break;
    case CS6: state.dataBits = 6; break;
    case CS7: state.dataBits = 7; break;
    default: state.dataBits = 8; break;
  }
  if (!(t.c_cflag & PARENB))
    state.parity = SerialParity::None;
  else if (t.c_cflag & CMSPAR)
    state.parity = (t.c_cflag & PARODD) ? SerialParity::Mark : SerialParity::Space;
  else
    state.parity = (t.c_cflag & PARODD) ? SerialParity::Odd : SerialParity::Even;
  state.twoStopBits = (t.c_cflag & CSTOPB) != 0;
  state.rtsCtsFlow = (t.c_cflag & CRTSCTS) != 0;
  state.xonXoffOut = (t.c_iflag & IXON) != 0;
  state.xonXoffIn = (t.c_iflag & IXOFF) != 0;
  state.checkParity = (t.c_iflag & INPCK) != 0;
  state.xonChar = t.c_cc[VSTART];
  state.xoffChar = t.c_cc[VSTOP];
  state.raw = !(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) && !(t.c_oflag & OPOST) &&
              !(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | PARMRK)) && t.c_cc[VMIN] == 0 &&
              t.c_cc[VTIME] == 0;
  return 0;
}

int TtyMakeRaw(int fd) {
  termios2 t{};
  if (int e = GetTermios(fd, t)) return e;
  SetRaw(t);
  return SetTermios(fd, t);
}

int TtyApplyLineSettings(int fd, const SerialLineSettings& s) {
  if (!Possible(s)) return EINVAL;
  termios2 before{};
  if (int e = GetTermios(fd, before)) return e;

  termios2 t = before;
  SetRaw(t);
  if (s.checkParity && s.replaceParityErrors) t.c_iflag |= INPCK;  // a bad byte arrives as NUL
  if (s.xonXoffOut) t.c_iflag |= IXON;
  if (s.xonXoffIn) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = s.xonChar;
  t.c_cc[VSTOP] = s.xoffChar;

  t.c_cflag &= ~(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= SizeFlag(s.dataBits);
  switch (s.parity) {
    case SerialParity::None: break;
    case SerialParity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case SerialParity::Even: t.c_cflag |= PARENB; break;
    case SerialParity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SerialParity::Space: t.c_cflag |= PARENB | CMSPAR; break;
  }
  if (s.stopBits != SerialStopBits::One) t.c_cflag |= CSTOPB;
  if (s.ctsOutputFlow) t.c_cflag |= CRTSCTS;
  // CIBAUD left 0: the input rate follows the output rate.
  t.c_cflag |= RateCode(s.baudRate);
  t.c_ospeed = s.baudRate;
  t.c_ispeed = s.baudRate;

  if (int e = SetTermios(fd, t)) {
    SetTermios(fd, before);
    return e;
  }

  // Drivers take what they can and say nothing about the rest: compare what they kept.
  termios2 got{};
  int e = GetTermios(fd, got);
  const tcflag_t framing = CSIZE | PARENB | CSTOPB | CRTSCTS;
  bool taken = e == 0 && RateTaken(s.baudRate, got.c_ospeed) &&
               (got.c_cflag & framing) == (t.c_cflag & framing) &&
               (!(t.c_cflag & PARENB) ||
                (got.c_cflag & (PARODD | CMSPAR)) == (t.c_cflag & (PARODD | CMSPAR)));
  if (!taken) {
    SetTermios(fd, before);
    return e ? e : EINVAL;
  }

  // The output lines; with handshake the driver drives RTS itself.
  e = 0;
  if (s.dtr != SerialLineControl::Handshake) e = SetModemLine(fd, TIOCM_DTR, s.dtr == SerialLineControl::On);
  if (!e && s.rts != SerialLineControl::Handshake)
    e = SetModemLine(fd, TIOCM_RTS, s.rts == SerialLineControl::On);
  if (e) {
    SetTermios(fd, before);
    return e;
  }
  return 0;
}
