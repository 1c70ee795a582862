#pragma once
// A serial device as the programs need it, independent of any component on top: open a port by path,
// exclusively; set its line; read without blocking; write a block completely or fail; wait for input
// together with a wake-up descriptor; query the queues, modem lines and line-error counters; discard
// the queues. TtyDevice is the Linux implementation; tests put a scripted fake in its place.
//
// Every operation returns 0 or an errno value; nothing throws. Operations other than Open on a device
// that is not open return EBADF.
//
// Threads: Open, Close and ApplyLineSettings belong to one owner thread. While the device is open,
// Read, Write, Wait and the queries may be called from other threads as well (a watcher thread waits
// and reads while the owner writes); the device adds no lock of its own around them, the kernel
// serialises the calls.
#include <cstddef>
#include <cstdint>
#include <string>

enum class SerialParity : uint8_t { None, Odd, Even, Mark, Space };
enum class SerialStopBits : uint8_t { One, OneAndHalf, Two };
// How an output line (DTR or RTS) is driven. Toggle (RTS raised while sending) exists for RTS only.
enum class SerialLineControl : uint8_t { Off, On, Handshake, Toggle };

struct SerialLineSettings {
  uint32_t baudRate = 9600;  // 0 is refused: on Linux it would hang the line up
  uint8_t dataBits = 8;      // 5 to 8
  SerialParity parity = SerialParity::None;
  SerialStopBits stopBits = SerialStopBits::One;
  bool checkParity = false;          // detect parity errors on input
  bool replaceParityErrors = false;  // with checkParity: a bad byte is replaced...
  uint8_t parityReplaceChar = 0;     // ...by this byte (only 0 is available on Linux)
  bool ctsOutputFlow = false;        // output waits for CTS
  bool dsrOutputFlow = false;        // output waits for DSR (not available on Linux)
  bool dsrSensitivity = false;       // input ignored while DSR is low (not available on Linux)
  SerialLineControl dtr = SerialLineControl::Off;
  SerialLineControl rts = SerialLineControl::Off;
  bool xonXoffOut = false;  // output stops on XOFF
  bool xonXoffIn = false;   // XOFF is sent when the input queue fills
  uint8_t xonChar = 17;
  uint8_t xoffChar = 19;

  bool operator==(const SerialLineSettings&) const = default;
};

// Modem input bits as ModemLines reports them.
enum : uint32_t { kModemCTS = 0x1, kModemDSR = 0x2, kModemRing = 0x4, kModemCD = 0x8 };

// Running totals kept by the driver since the device was opened (Linux: TIOCGICOUNT).
struct SerialCounters {
  uint32_t cts = 0, dsr = 0, ring = 0, cd = 0;  // modem line transitions
  uint32_t frame = 0, parity = 0, overrun = 0, brk = 0, bufferOverrun = 0;
  bool operator==(const SerialCounters&) const = default;
};

// What ended a Wait. Several flags can be set at once.
struct SerialWait {
  bool readable = false;  // input is waiting
  bool woken = false;     // the wake descriptor was signalled
  bool hungUp = false;    // the other side is gone (a pty master closed, a USB adapter pulled)
  bool timedOut = false;
  int error = 0;          // the wait itself failed
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // Opens the device at path for reading and writing, exclusively: a second open of the same device,
  // by this or another program, fails (EWOULDBLOCK or EBUSY). The claim goes with the device's
  // Close, or with the program, however it ends. The line is put into raw mode.
  virtual int Open(const std::string& path) = 0;

  // Discards output that has not left yet (so closing never waits for a stalled line) and releases
  // the device. Closing a closed device does nothing.
  virtual void Close() = 0;

  virtual bool IsOpen() const = 0;

  // Applies the whole line setting. A setting the device cannot do, or does not take (the rate read
  // back differs by more than the tolerance of a UART, 3 %), is refused with EINVAL and the previous
  // setting is restored, so the device is never left half changed.
  virtual int ApplyLineSettings(const SerialLineSettings& settings) = 0;

  // Reads what is waiting, at most max bytes, without waiting; got is 0 when nothing is waiting.
  // EIO when the other side has hung up.
  virtual int Read(void* buffer, size_t max, size_t& got) = 0;

  // Writes all size bytes, waiting for room in the driver as needed, for at most timeoutMs in all
  // (negative: no limit). A write that cannot finish in time fails with ETIMEDOUT; what was not
  // taken is discarded from the output queue. written tells how many bytes the driver took.
  // AbortWaits makes a waiting write fail with ECANCELED.
  virtual int Write(const void* buffer, size_t size, int timeoutMs, size_t& written) = 0;

  // Waits up to timeoutMs (negative: no limit) until input is waiting (only when forInput), the wake
  // descriptor (wakeFd, -1 for none) is readable, or the line hangs up.
  virtual SerialWait Wait(int timeoutMs, int wakeFd, bool forInput) = 0;

  // Bytes in the driver's receive and transmit queues.
  virtual int InputPending(size_t& count) = 0;
  virtual int OutputPending(size_t& count) = 0;

  // The modem inputs (kModem... bits). A device without modem lines (a pty, some USB adapters)
  // reports present = false and no lines; that is not an error.
  virtual int ModemLines(uint32_t& lines, bool& present) = 0;

  // The driver's counters; present = false (all zero) where the driver keeps none.
  virtual int Counters(SerialCounters& counters, bool& present) = 0;

  // Discards the receive and/or transmit queue.
  virtual int Flush(bool input, bool output) = 0;

  // Makes the Write that is waiting at this moment fail with ECANCELED (one writer at a time).
  virtual void AbortWaits() = 0;
};
