#pragma once
// The part of the serial port component that the protocol components reach through their `Comm`
// property: whether the port is open, and writing to it. Keeping it this small lets the protocol
// code be tested against a fake port without a serial device or an event thread.
#include <cstddef>
#include <string>

class TComLink {
 public:
  virtual ~TComLink() = default;

  // True while the port is open.
  virtual bool Connected() const = 0;

  // Writes Count bytes in one call; returns the number written. A failing write raises EComPort.
  virtual int WriteBuffer(const void* Buffer, int Count) = 0;

  // Writes a text in one call; returns the number of bytes written. A failing write raises EComPort.
  virtual int WriteText(const std::string& Str) = 0;
};
