#include "platform/MainThreadDispatcher.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

struct MainThreadDispatcher::Call {
  std::function<void()> fn;
  const std::atomic<bool>* abandon = nullptr;
  bool started = false;
  // The abandon flag was already set when the call started: the caller is being stopped from
  // outside the call (an ordinary close that drains), so it must wait for the call to finish.
  bool abandonSetAtStart = false;
  bool done = false;
};

MainThreadDispatcher::MainThreadDispatcher() : mainThread_(std::this_thread::get_id()) {}

MainThreadDispatcher::~MainThreadDispatcher() = default;

MainThreadDispatcher& MainThreadDispatcher::Default() {
  static MainThreadDispatcher dispatcher;
  return dispatcher;
}

void MainThreadDispatcher::BindToCurrentThread() { mainThread_ = std::this_thread::get_id(); }

bool MainThreadDispatcher::IsMainThread() const {
  return mainThread_.load() == std::this_thread::get_id();
}

void MainThreadDispatcher::SetWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void MainThreadDispatcher::SetErrorReporter(std::function<void(const std::string&)> reporter) {
  std::lock_guard lock(mutex_);
  reporter_ = std::move(reporter);
}

void MainThreadDispatcher::Enqueue(const std::shared_ptr<Call>& call) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(call);
    wake = wake_;
  }
  cv_.notify_all();
  if (wake) wake();
}

bool MainThreadDispatcher::InvokeAndWait(std::function<void()> fn, const std::atomic<bool>* abandon) {
  auto call = std::make_shared<Call>();
  call->fn = std::move(fn);
  call->abandon = abandon;
  if (IsMainThread()) {
    call->started = true;
    RunCall(*call);
    return true;
  }
  Enqueue(call);
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] {
    return call->done || (abandon && call->started && !call->abandonSetAtStart && abandon->load());
  });
  return call->done;
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
  auto call = std::make_shared<Call>();
  call->fn = std::move(fn);
  Enqueue(call);
}

void MainThreadDispatcher::ReportError(const std::string& message) {
  Post([this, message] { Report(message); });
}

void MainThreadDispatcher::RunCall(Call& call) {
  std::string error;
  bool failed = false;
  try {
    call.fn();
  } catch (const std::exception& e) {
    failed = true;
    error = e.what();
  } catch (...) {
    failed = true;
    error = "Unknown error";
  }
  {
    std::lock_guard lock(mutex_);
    call.done = true;
  }
  cv_.notify_all();
  // Reported after the caller was released: a message box runs an event loop of its own, in which
  // the next hand-overs of the same worker must be able to run.
  if (failed) Report(error);
}

void MainThreadDispatcher::Report(const std::string& message) {
  std::function<void(const std::string&)> reporter;
  {
    std::lock_guard lock(mutex_);
    reporter = reporter_;
  }
  try {
    if (reporter) {
      reporter(message);
      return;
    }
  } catch (...) {
    // A reporter that fails itself still must not take the main loop down; fall back to stderr.
  }
  std::fprintf(stderr, "Error: %s\n", message.c_str());
}

size_t MainThreadDispatcher::Drain() {
  size_t ran = 0;
  for (;;) {
    std::shared_ptr<Call> call;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      call = queue_.front();
      queue_.pop_front();
      call->started = true;
      call->abandonSetAtStart = call->abandon && call->abandon->load();
    }
    // The waiter is not woken as its call starts: nothing it waits for has happened yet (a flag set
    // before the start keeps it waiting for the end; one set later comes with Notify). Woken here,
    // the serial event thread would wake and sleep once more for every block it hands over.
    RunCall(*call);
    ++ran;
  }
  return ran;
}

void MainThreadDispatcher::WaitForWork(uint64_t seenNotify, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  cv_.wait_until(lock, deadline, [&] { return !queue_.empty() || notifyCount_ != seenNotify; });
}

bool MainThreadDispatcher::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard lock(mutex_);
      seen = notifyCount_;
    }
    Drain();
    if (done()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The condition may depend on other threads that never call Notify; look again now and then.
    WaitForWork(seen, std::min(deadline, now + std::chrono::milliseconds(10)));
  }
}

void MainThreadDispatcher::DrainUntil(const std::function<bool()>& done) {
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard lock(mutex_);
      seen = notifyCount_;
    }
    Drain();
    if (done()) return;
    WaitForWork(seen, std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
  }
}

void MainThreadDispatcher::Notify() {
  {
    std::lock_guard lock(mutex_);
    ++notifyCount_;
  }
  cv_.notify_all();
}

size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}
