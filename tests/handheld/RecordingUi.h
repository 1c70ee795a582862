/*
 * Implements handheld::HandheldUi for tests so that display calls from any thread land in public
 * fields a test can check. Every override does its change through Apply, which holds the one mutex
 * and then wakes every waiter on the condition variable. ShowChanges passes the batch to
 * ViewState::Apply and also keeps tallies such as LED flashes, GSV and tracker batches and fix
 * sounds. Tests read the fields inside Locked, or block in WaitFor until a predicate over them
 * holds.
 */
#pragma once
// A window stand-in for the handheld core: records every call, from any thread, and applies the
// display changes to a ViewState as the real window does.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "handheld/core/HandheldUi.h"
#include "handheld/core/ViewState.h"

namespace testutil {

class RecordingUi : public handheld::HandheldUi {
 public:
  void SetStatusText(int part, std::string text) override {
    // at() throws std::out_of_range for a part beyond the status array; a negative part becomes a
    // huge size_t and throws too.
    Apply([&] { state.status.at(static_cast<size_t>(part)) = std::move(text); });
  }
  void SetListRedraw(bool on) override { Apply([&] { listRedraw = on; }); }
  void ShowChanges(handheld::DisplayBatch batch) override {
    Apply([&] {
      const handheld::ViewChanges changes = state.Apply(batch);
      // A flash is counted only when this batch changed the LED and left it lit, so the batch that
      // turns it dark again adds nothing.
      if (changes.led && state.ledLit) ++ledFlashes;
      if (batch.listRedraw) listRedraw = *batch.listRedraw;
      if (batch.gsv) ++gsvCount;
      if (batch.trackerData) ++trackerCount;
      if (batch.scanChecked) scanChecked = *batch.scanChecked;
      fixSounds += batch.fixSounds;
      ++batches;
    });
  }
  void PortLost(uint64_t generation, std::string reason) override {
    Apply([&] {
      lostGenerations.push_back(generation);
      lostReasons.push_back(std::move(reason));
    });
  }
  void SetConnectedLook(bool connected) override { Apply([&] { connectedLook = connected; }); }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    Apply([&] { messages.push_back(caption + "|" + text); });
  }

  // Waits until pred() holds (checked under the lock) or the time is up.
  template <typename Pred>
  bool WaitFor(Pred pred, int ms = 5000) {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate form checks pred under the lock before the first wait and after every wakeup,
    // so false means pred still failed when the time ran out.
    return changed.wait_for(lock, std::chrono::milliseconds(ms), pred);
  }

  template <typename F>
  auto Locked(F f) {
    std::lock_guard<std::mutex> lock(mutex);
    // Returns f's result, so a test can copy a field out while the lock is held.
    return f();
  }

  // The fields are public but are written from the link's threads, so tests read them only under
  // this mutex, through Locked or WaitFor.
  std::mutex mutex;
  std::condition_variable changed;
  handheld::ViewState state;
  bool listRedraw = true;
  bool scanChecked = false;
  bool connectedLook = false;
  int ledFlashes = 0;
  int batches = 0;
  int gsvCount = 0;
  int trackerCount = 0;
  int fixSounds = 0;
  std::vector<uint64_t> lostGenerations;
  std::vector<std::string> lostReasons;
  std::vector<std::string> messages;

 private:
  template <typename F>
  void Apply(F f) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      f();
    }
    // The lock is released before the notify, and waiters check their predicate under it, so no
    // change is missed.
    changed.notify_all();
  }
};

}  // namespace testutil
