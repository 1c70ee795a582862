#pragma once
// The time the serial link's reader keeps: the LED's pauses per chunk and how long what the status
// bar claims may stand unconfirmed. The program runs it on the steady clock; tests give a clock
// that moves only when they move it, so that seconds of a silent or garbled line pass at once
// while real bytes still come through the port.
//
// Thread: the reader thread calls Wait and Pause; NowMs may be called from any thread.
#include <cstdint>
#include <limits>

#include "platform/SerialDevice.h"
#include "platform/WakeEvent.h"

namespace handheld {

class LinkClock {
 public:
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  virtual ~LinkClock() = default;
  // Milliseconds since some fixed point; never goes back.
  virtual int64_t NowMs() = 0;
  // Waits until input waits on `device`, `wake` is signalled, the line hangs up or fails, or the
  // clock reaches `deadlineMs` (kNever: no deadline), as SerialDevice::Wait reports it.
  virtual SerialWait Wait(SerialDevice& device, const WakeEvent& wake, int64_t deadlineMs) = 0;
  // Lets `ms` pass, or less when `wake` is signalled; true when it was.
  virtual bool Pause(int ms, const WakeEvent& wake) = 0;
};

// The steady clock of the machine. Stateless: one instance serves every link.
class SteadyLinkClock final : public LinkClock {
 public:
  static SteadyLinkClock& Instance();
  int64_t NowMs() override;
  SerialWait Wait(SerialDevice& device, const WakeEvent& wake, int64_t deadlineMs) override;
  bool Pause(int ms, const WakeEvent& wake) override;
};

}  // namespace handheld
