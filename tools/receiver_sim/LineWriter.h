#pragma once
// Puts the receiver's bytes on the line, one run at a time: reads the rate the program has set right
// before writing, so that noise or clean output is decided by the rate in force when the bytes go
// out, and writes what a port at that rate reads. A clean run during which the program changed the
// rate is taken back (the slave's input is discarded): the program would have heard it at its new
// rate. A line that takes no more (nobody reads and the pty is full) drops the rest, as a receiver
// does not wait for its listener.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/receiver_sim/SimReceiver.h"

class LineWriter {
 public:
  struct Run {
    size_t written = 0;  // bytes the pty took
    size_t dropped = 0;  // bytes it did not take
    SimReceiver::Heard heard;
    std::optional<uint32_t> rate;  // the line's rate when written
    bool takenBack = false;
  };

  // `master` is written, `slave` (the simulator's own descriptor of the far side) is flushed.
  LineWriter(int master, int slave, SimReceiver& receiver) : master_(master), slave_(slave), receiver_(receiver) {}

  // `sentAt`: the rate the receiver sends the run at.
  Run Write(const std::vector<uint8_t>& run, bool burstStart, bool exactSize, uint32_t sentAt);

 private:
  int master_;
  int slave_;
  SimReceiver& receiver_;
};

// Writes as much of `bytes` as `fd` takes now; returns how much that was.
size_t WriteSome(int fd, const std::vector<uint8_t>& bytes);
