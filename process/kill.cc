// Sending signals: kill, killpg, raise, sigqueue; the real-time range.
#include <errno.h>
#include <string.h>
#include <unistd.h>
#include "process/signal.h"
#include "runtime/syscall.h"

// Turns the signal-sending calls into single system calls whose results go through syscall_result.
// The asserts pin the siginfo_t and sigevent offsets shared with the kernel. raise and sigqueue
// block application signals while they read the caller's identity and send, so no application
// handler runs between those steps.
static_assert(sizeof(siginfo_t) == 128);
static_assert(__builtin_offsetof(siginfo_t, si_code) == 8);
static_assert(__builtin_offsetof(siginfo_t, si_pid) == 16);
static_assert(__builtin_offsetof(siginfo_t, si_uid) == 20);
static_assert(__builtin_offsetof(siginfo_t, si_value) == 24);
static_assert(__builtin_offsetof(siginfo_t, si_status) == 24);
static_assert(__builtin_offsetof(siginfo_t, si_addr) == 16);
static_assert(__builtin_offsetof(siginfo_t, si_fd) == 24);
static_assert(sizeof(struct sigevent) == 64);
static_assert(__builtin_offsetof(struct sigevent, sigev_notify) == 12);
static_assert(__builtin_offsetof(struct sigevent, sigev_notify_attributes) == 24);

extern "C" int kill(pid_t pid, int sig) noexcept {
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_kill, pid, sig)));
}

extern "C" int killpg(pid_t pgrp, int sig) noexcept {
  // A negative group would become a positive pid below and signal a single process. Zero goes
  // through as kill(0, sig), the caller's own group.
  if (pgrp < 0) return static_cast<int>(tarn::syscall_result(-EINVAL));
  return kill(-pgrp, sig);
}

extern "C" int raise(int sig) noexcept {
  unsigned long saved;
  tarn::block_signals(tarn::application_signal_mask, &saved);
  long r = tarn::sys(SYS_tkill, tarn::current_thread()->kernel_tid, sig);
  // A signal raised for this thread stays pending until here, so its handler runs with the result
  // already held in r.
  tarn::restore_signals(&saved);
  return static_cast<int>(tarn::syscall_result(r));
}

extern "C" int sigqueue(pid_t pid, int sig, union sigval value) noexcept {
  siginfo_t si;
  memset(&si, 0, sizeof si);
  si.si_signo = sig;
  si.si_code = SI_QUEUE;
  si.si_value = value;
  unsigned long saved;
  tarn::block_signals(tarn::application_signal_mask, &saved);
  // Read with signals blocked, since a handler that forked here could leave the child with its
  // parent's pid.
  si.si_uid = getuid();
  si.si_pid = getpid();
  long r = tarn::sys(SYS_rt_sigqueueinfo, pid, sig, &si);
  tarn::restore_signals(&saved);
  return static_cast<int>(tarn::syscall_result(r));
}

// Signals 32 to 34 belong to the library, so the application's real-time range starts at 35.
extern "C" int __libc_current_sigrtmin() noexcept { return 35; }
extern "C" int __libc_current_sigrtmax() noexcept { return 64; }
