// clone for programs: a child that shares memory runs the function at once;
// one that does not is a forked copy of the process and gets the same
// repairs as a child of _Fork.
#include <errno.h>
#include <sched.h>
#include <stdarg.h>
#include "process/fork.h"
#include "process/signal.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"

using namespace tarn;

namespace {

struct clone_start {
  int (*function)(void*);
  void* argument;
  unsigned long saved_mask;
};

int forked_child_start(void* p) {
  auto* start = static_cast<clone_start*>(p);
  fork_child_completion();
  aio_fork_hook(1);
  restore_signals(&start->saved_mask);
  return start->function(start->argument);
}

}  // namespace

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...) noexcept {
  int* parent_tid = nullptr;
  int* child_tid = nullptr;
  if (flags & (CLONE_PARENT_SETTID | CLONE_CHILD_SETTID | CLONE_PIDFD)) {
    va_list ap;
    va_start(ap, argument);
    parent_tid = va_arg(ap, int*);
    if (flags & CLONE_CHILD_SETTID) {
      (void)va_arg(ap, void*);  // the thread pointer, which CLONE_SETTLS alone would use
      child_tid = va_arg(ap, int*);
    }
    va_end(ap);
  }
  // Threads, new thread pointers and tid clearing belong to pthread_create.
  if (!stack || (flags & (CLONE_THREAD | CLONE_SETTLS | CLONE_CHILD_CLEARTID))) {
    set_errno(EINVAL);
    return -1;
  }
  unsigned long clone_flags = static_cast<unsigned>(flags);
  if (flags & CLONE_VM)
    return static_cast<int>(syscall_result(raw_clone(function, stack, clone_flags, argument, parent_tid, nullptr, child_tid)));

  clone_start start = {function, argument, 0};
  block_signals(all_signal_mask, &start.saved_mask);
  internal_lock(&abort_lock);
  long r = raw_clone(forked_child_start, stack, clone_flags, &start, parent_tid, nullptr, child_tid);
  internal_unlock(&abort_lock);
  restore_signals(&start.saved_mask);
  return static_cast<int>(syscall_result(r));
}
