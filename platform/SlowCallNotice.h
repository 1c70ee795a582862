#pragma once
// Says that a call which may wait on something outside the program for ever (a display that takes
// the connection and never answers) is still waiting, so the user hears what holds the program.
// Made just before the call and destroyed just after it: when it has lived `patience` by then,
// `notice` has run once.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SlowCallNotice {
 public:
  SlowCallNotice(std::chrono::milliseconds patience, std::function<void()> notice);
  // Returns at once unless the notice is running; then once it has run.
  ~SlowCallNotice();
  SlowCallNotice(const SlowCallNotice&) = delete;
  SlowCallNotice& operator=(const SlowCallNotice&) = delete;

 private:
  std::mutex lock_;  // guards ended_
  std::condition_variable endedChanged_;
  bool ended_ = false;
  // Its job: wait `patience` for the call to end (the destructor), and run the notice when it has
  // not. Nothing else; it ends either way.
  std::thread watcher_;
};
