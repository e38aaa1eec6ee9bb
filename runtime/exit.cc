// Process termination: exit handlers, exit, quick_exit, _Exit, abort.
#include <assert.h>
#include <stdlib.h>
#include <unistd.h>
#include "alloc/alloc.h"
#include "loader/constructors.h"
#include "runtime/atomic.h"
#include "runtime/exit.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/write.h"

namespace tarn {

// The stream subsystem replaces this default with its exit-time flush.
__attribute__((weak)) void stdio_exit_flush() {}

// Taken by fork so that the child finds the registry consistent.  (The
// exit registry's own lock is not: exit keeps it held while destructors
// run, and a destructor may fork.)
constinit volatile int quick_exit_lock = 0;

namespace {

struct exit_block {
  void (*handler[32])(void*);
  void* argument[32];
  exit_block* older;
};

constinit exit_block static_exit_block = {};
constinit exit_block* newest_block = nullptr;
constinit int exit_slot = 0;
constinit volatile int exit_registry_lock = 0;
// The thread running exit() holds the registry lock from step 1 onwards;
// registrations it makes itself (from handlers or destructors) must not
// wait for that lock.
constinit thread_descriptor* volatile exiting_thread = nullptr;

struct {
  void (*handler[32])();
  int count;
} quick_exit_registry = {};

void call_plain_handler(void* f) { reinterpret_cast<void (*)()>(f)(); }

// Runs registered handlers newest first; the lock is held on entry and exit.
void run_exit_handlers() {
  for (;;) {
    if (!newest_block) return;
    if (exit_slot == 0) {
      if (!newest_block->older) return;
      newest_block = newest_block->older;
      exit_slot = 32;
      continue;
    }
    exit_slot--;
    void (*f)(void*) = newest_block->handler[exit_slot];
    void* arg = newest_block->argument[exit_slot];
    internal_unlock(&exit_registry_lock);
    f(arg);
    internal_lock(&exit_registry_lock);
  }
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" __attribute__((visibility("default"))) int __cxa_atexit(void (*f)(void*), void* arg, void*) noexcept {
  bool own_exit = exiting_thread == current_thread();
  if (!own_exit) internal_lock(&exit_registry_lock);
  if (!newest_block) newest_block = &static_exit_block;
  if (exit_slot == 32) {
    auto* b = static_cast<exit_block*>(internal_calloc(1, sizeof(exit_block)));
    if (!b) {
      if (!own_exit) internal_unlock(&exit_registry_lock);
      return -1;
    }
    b->older = newest_block;
    newest_block = b;
    exit_slot = 0;
  }
  newest_block->handler[exit_slot] = f;
  newest_block->argument[exit_slot] = arg;
  exit_slot++;
  if (!own_exit) internal_unlock(&exit_registry_lock);
  return 0;
}

extern "C" int atexit(void (*f)()) noexcept {
  return __cxa_atexit(call_plain_handler, reinterpret_cast<void*>(f), nullptr);
}

extern "C" __attribute__((visibility("default"))) void __cxa_finalize(void*) noexcept {}

extern "C" int at_quick_exit(void (*f)()) noexcept {
  lock_guard g(&quick_exit_lock);
  if (quick_exit_registry.count == 32) return -1;
  quick_exit_registry.handler[quick_exit_registry.count++] = f;
  return 0;
}

extern "C" void _Exit(int code) noexcept {
  raw_syscall(SYS_exit_group, code);
  for (;;) raw_syscall(SYS_exit, code);
}

extern "C" void _exit(int code) { _Exit(code); }

extern "C" void exit(int code) {
  internal_lock(&exit_registry_lock);
  exiting_thread = current_thread();
  run_exit_handlers();
  run_module_destructors();
  // Handlers registered by destructors of the exiting thread still run.
  run_exit_handlers();
  stdio_exit_flush();
  _Exit(code);
}

extern "C" void quick_exit(int code) {
  internal_lock(&quick_exit_lock);
  while (quick_exit_registry.count > 0) {
    void (*f)() = quick_exit_registry.handler[--quick_exit_registry.count];
    internal_unlock(&quick_exit_lock);
    f();
    internal_lock(&quick_exit_lock);
  }
  _Exit(code);
}

namespace {

constexpr int SIGABRT = 6, SIGKILL = 9;
constexpr int SIG_BLOCK = 0, SIG_UNBLOCK = 1, SIG_SETMASK = 2;

struct kernel_sigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long mask;
};

void raise_signal(int sig) {
  unsigned long all = ~0UL, old;
  raw_syscall(SYS_rt_sigprocmask, SIG_BLOCK, reinterpret_cast<long>(&all), reinterpret_cast<long>(&old), 8);
  sys(SYS_tkill, sys(SYS_gettid), sig);
  raw_syscall(SYS_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(&old), 0, 8);
}

}  // namespace

extern "C" void abort() noexcept {
  raise_signal(SIGABRT);
  unsigned long all = ~0UL;
  raw_syscall(SYS_rt_sigprocmask, SIG_BLOCK, reinterpret_cast<long>(&all), 0, 8);
  internal_lock(&abort_lock);
  kernel_sigaction dfl = {};
  sys(SYS_rt_sigaction, SIGABRT, &dfl, nullptr, 8);
  sys(SYS_tkill, current_thread()->kernel_tid, SIGABRT);
  unsigned long abrt = 1UL << (SIGABRT - 1);
  raw_syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, reinterpret_cast<long>(&abrt), 0, 8);
  asm volatile("hlt");
  raise_signal(SIGKILL);
  _Exit(127);
}

extern "C" void __assert_fail(const char* expr, const char* file, unsigned int line, const char* func) noexcept {
  write_message(2, "Assertion failed: %s (%s: %s: %d)\n", expr, file, func, static_cast<int>(line));
  abort();
}

extern "C" __attribute__((visibility("default"), noreturn)) void __stack_chk_fail() { crash(); }
extern "C" __attribute__((visibility("default"), noreturn)) void __stack_chk_fail_local() { crash(); }
