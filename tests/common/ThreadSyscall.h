#pragma once
// A sign that a thread of this process is blocked in a given system call (the first field of
// /proc/self/task/TID/syscall): a test that must act while another thread waits in the kernel waits
// for this instead of sleeping.
#include <sys/types.h>

#include <chrono>
#include <initializer_list>

namespace testutil {

// The calling thread's id, for the thread that is to be watched.
pid_t CurrentThreadId();

// True once thread `tid` of this process is blocked in one of `syscalls` (SYS_ numbers); false
// when `timeout` passed first.
bool WaitUntilThreadIsIn(pid_t tid, std::initializer_list<long> syscalls, std::chrono::milliseconds timeout);

}  // namespace testutil
