#pragma once
// A pseudo-terminal pair for serial tests. The program under test opens Path() (the slave side) like
// any serial port; the test plays the other end through the master: it reads what the program wrote
// and writes what a receiver would send. The pair also keeps a slave descriptor of its own, so the
// test can read back the line settings the program applied.
//
// Note: delivery from the master to the slave is asynchronous; always wait with a deadline.
#include "platform/TtySettings.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testutil {

class PtyPair {
 public:
  PtyPair();  // fails the test (and throws) when no pty can be made
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& Path() const { return path_; }
  int Master() const { return master_; }

  // Writes everything to the master (blocking until the pty has taken it all).
  void Write(const void* data, size_t size);
  void Write(const std::string& text) { Write(text.data(), text.size()); }

  // Reads from the master until size bytes came or the timeout passed; returns what came.
  std::vector<uint8_t> Read(size_t size, std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Writes to the slave side, as the program does. The master reads it after everything written to
  // the slave before it, so it marks the end of what the program has written so far.
  void WriteSlave(const std::string& text);

  // Closes the master: the slave side sees a hang-up.
  void CloseMaster();

  // The slave's line as the program set it.
  TtyLineState SlaveLine() const;

  // Puts the line into the canonical, echoing mode of a login terminal or console, so that a
  // program's opening it (which makes the line raw) shows in SlaveLine().
  void MakeCooked();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace testutil
