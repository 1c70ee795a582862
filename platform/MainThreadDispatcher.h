#pragma once
// The hand-over from worker threads to the program's main thread (the GUI thread in the Qt programs,
// the test's own thread in tests).
//
// A worker (the serial port's event thread) calls InvokeAndWait: the call is queued, the main thread
// is woken through the wake function, and the worker blocks until the main thread has run it. The main
// thread runs queued calls whenever it calls Drain: the Qt programs have the wake function post a
// queued call that drains, so hand-overs also run inside modal dialogs and message boxes; a program
// without an event loop, and every test, drains with RunUntil.
//
// Closing a port must not deadlock with its event thread, which may be blocked in a hand-over at that
// very moment: the closing main thread waits with DrainUntil, which keeps running queued calls until
// the thread has ended. For the same reason this is never built on a blocking queued connection.
//
// Errors: an exception that escapes a handed-over call is caught on the main thread, the worker is
// released as usual, and the error's text goes to the error reporter (the Qt programs show a message
// box; without a reporter it is written to stderr). Delivery of later calls goes on.
//
// Threads and lock: one mutex guards the queue, the wake and reporter functions and the notify
// counter; it is never held while a call, the wake function or the reporter runs. Calls run only on
// the main thread, one at a time, in the order they were queued (a call may drain again, in which case
// the calls queued after it run nested inside it).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class MainThreadDispatcher {
 public:
  // The constructing thread becomes the main thread.
  MainThreadDispatcher();
  ~MainThreadDispatcher();
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

  // The program's dispatcher, made on first use; its main thread is the first caller's, which is
  // why the programs call it at the start of main (or call BindToCurrentThread).
  static MainThreadDispatcher& Default();

  // Makes the calling thread the main thread.
  void BindToCurrentThread();
  bool IsMainThread() const;

  // Called from any thread after a call was queued, so that the main thread drains soon. Must not
  // block and must not drain itself (it may be called with a worker waiting).
  void SetWake(std::function<void()> wake);

  // Shows the text of an error that escaped a handed-over call; runs on the main thread.
  void SetErrorReporter(std::function<void(const std::string& message)> reporter);

  // Runs fn on the main thread and waits until it has run. On the main thread itself fn runs at
  // once (errors still go to the reporter). Returns true when fn has run.
  //
  // abandon: when it turns true while fn is already running on the main thread, the caller stops
  // waiting and false is returned. That only happens when the main thread, from inside fn, waits for
  // the caller itself (a port closed from inside its own event handler); fn then finishes later.
  bool InvokeAndWait(std::function<void()> fn, const std::atomic<bool>* abandon = nullptr);

  // Queues fn for the main thread without waiting.
  void Post(std::function<void()> fn);

  // Hands the text of an error to the reporter on the main thread; any thread, never blocks.
  void ReportError(const std::string& message);

  // Main thread: runs every call queued so far (and those queued while they run). Returns how many.
  size_t Drain();

  // Main thread: drains until done() is true or timeout passed; waits idle in between. True when done.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  // Main thread: drains until done() is true, without a time limit. Whoever makes done() true must
  // call Notify afterwards.
  void DrainUntil(const std::function<bool()>& done);

  // Any thread: wakes DrainUntil and RunUntil to test their condition again, and callers of
  // InvokeAndWait to look at their abandon flag.
  void Notify();

  // Calls queued and not yet started.
  size_t Pending() const;

 private:
  struct Call;
  void Enqueue(const std::shared_ptr<Call>& call);
  void RunCall(Call& call);
  void Report(const std::string& message);
  // Waits until a call is queued, Notify is called (after the counter value seen), or the deadline.
  void WaitForWork(uint64_t seenNotify, std::chrono::steady_clock::time_point deadline);

  mutable std::mutex mutex_;
  std::condition_variable cv_;  // a call was queued or finished, or Notify was called
  std::deque<std::shared_ptr<Call>> queue_;
  std::function<void()> wake_;
  std::function<void(const std::string&)> reporter_;
  uint64_t notifyCount_ = 0;
  std::atomic<std::thread::id> mainThread_;
};
