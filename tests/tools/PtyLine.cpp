/*
 * Puts a terminal line into raw 8-bit mode and sets its speed, either as a free number through
 * BOTHER or as one of the fixed Bnnn codes; false when the settings cannot be read or written, or
 * the rate has no code.
 */
#include "PtyLine.h"

// termios2 needs the kernel's header, which cannot share a unit with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

bool SetLineRate(int fd, uint32_t rate, bool withBother) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_iflag = 0;
  t.c_oflag = 0;
  t.c_lflag = 0;
  t.c_cflag = CS8 | CREAD | CLOCAL;
  // With VMIN and VTIME at zero, a read returns at once with whatever is there.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (withBother) {
    t.c_cflag |= BOTHER;
    t.c_ispeed = rate;
    t.c_ospeed = rate;
  } else {
    tcflag_t code = 0;
    switch (rate) {
      case 1200: code = B1200; break;
      case 2400: code = B2400; break;
      case 4800: code = B4800; break;
      case 9600: code = B9600; break;
      case 19200: code = B19200; break;
      case 38400: code = B38400; break;
      case 57600: code = B57600; break;
      case 115200: code = B115200; break;
      default: return false;
    }
    t.c_cflag |= code;
  }
  return ioctl(fd, TCSETS2, &t) == 0;
}
