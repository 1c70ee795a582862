#pragma once
// What the serial link, the display callbacks and the command pages ask of the window. The window
// implements it; tests record the calls.
//
// Calls marked "any thread" come from the reader thread as well. Their implementation must never
// wait for the user-interface thread (it posts the change and returns): the window joins the reader
// when it disconnects, so a reader waiting on the window would never end. Arguments are copies.
#include <cstdint>
#include <string>

#include "handheld/core/DisplayBatch.h"

namespace handheld {

class HandheldUi {
 public:
  virtual ~HandheldUi() = default;

  // --- any thread ---
  // Status bar part 0 connection and protocol, 1 device, 2 baud, 3 fix, 4 empty.
  virtual void SetStatusText(int part, std::string text) = 0;
  // Drawing of the development list off while chunks come in; the one-second tick turns it on.
  virtual void SetListRedraw(bool on) = 0;
  // What one chunk changed (the reader's LED, texts, list lines, satellite records, the BR button
  // and fix sounds), applied as one change.
  virtual void ShowChanges(DisplayBatch batch) = 0;
  // The reader of connection `generation` saw the port go away (a pulled adapter); `reason` says
  // how, in words for the user.
  virtual void PortLost(uint64_t generation, std::string reason) = 0;

  // --- user-interface thread ---
  // Connected look: connect button checked with its connected picture, "Command..." and
  // "Disconnect" enabled, "Connect" greyed, the one-second tick running; and the reverse.
  virtual void SetConnectedLook(bool connected) = 0;
  // A message box with an OK button; `caption` is "Error!" or "Warning!".
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};

}  // namespace handheld
