// Thread exit: cleanup handlers, thread-specific destructors, the robust
// list, held stream locks, and the hand-over of the thread's memory.
#include <pthread.h>
#include <stdlib.h>
#include "process/signal.h"
#include "runtime/atomic.h"
#include "runtime/cancel.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/hooks.h"
#include "thread/layout.h"
#include "thread/lifecycle.h"

namespace tarn {

__attribute__((weak)) void stdio_thread_exit() {}

void exit_cancelled_thread() { pthread_exit(PTHREAD_CANCELED); }

namespace {

// Every mutex still on the list is marked as left by a dead owner, and one
// of its waiters is woken to find out.
void release_robust_list(thread_descriptor* self) {
  robust_list_head& head = self->robust_head;
  vm_section_enter();
  for (;;) {
    void* entry = head.robust_next;
    if (!entry || entry == &head) break;
    head.robust_pending = entry;
    mutex_object* m = mutex_of_entry(entry);
    head.robust_next = m->next;
    bool private_futex = !(m->kind_bits & mutex_shared_bit);
    int old = atomic_swap(&m->lock_word, owner_died_bit);
    head.robust_pending = nullptr;
    if (old < 0 || atomic_load(&m->waiters)) futex_wake(&m->lock_word, 1, private_futex);
  }
  vm_section_leave();
}

void push_stale_error_buffer(char* buffer) {
  if (!buffer || buffer == reinterpret_cast<char*>(-1L)) return;
  void* first = stale_error_buffers;
  for (;;) {
    *reinterpret_cast<void**>(buffer) = first;
    void* seen = atomic_cas(&stale_error_buffers, first, static_cast<void*>(buffer));
    if (seen == first) return;
    first = seen;
  }
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" void pthread_exit(void* value) {
  thread_descriptor* self = current_thread();
  self->cancel_state = cancel_disabled;
  self->exit_value = value;
  self->cancel_async = 0;

  while (self->cleanup_top) {
    auto* record = static_cast<__ptcb*>(self->cleanup_top);
    self->cleanup_top = record->__next;
    record->__f(record->__x);
  }
  run_tsd_destructors(self);

  unsigned long old_mask;
  block_signals(application_signal_mask, &old_mask);
  int old_state = atomic_cas(&self->join_state, int{join_joinable}, int{join_exiting});
  if (old_state == join_detached && self->map_start) vm_section_wait();

  internal_lock(&self->tid_lock);
  thread_list_lock_take();
  if (self->list_next == self) {
    // The last thread: the process ends normally.
    thread_list_lock_give();
    internal_unlock(&self->tid_lock);
    self->join_state = old_state;
    restore_signals(&old_mask);
    exit(0);
  }
  self->kernel_tid = 0;
  internal_unlock(&self->tid_lock);

  release_robust_list(self);
  stdio_thread_exit();
  push_stale_error_buffer(self->dl_error_text);
  self->dl_error_text = nullptr;

  if (--runtime_state.extra_threads == 0) runtime_state.lock_mode = -1;
  self->list_prev->list_next = self->list_next;
  self->list_next->list_prev = self->list_prev;
  self->list_prev = self->list_next = self;

  // From here on the thread-list lock stays held; the kernel releases it
  // (clear-child-tid) once this thread is really gone.
  if (old_state == join_detached && self->map_start) {
    block_signals(all_signal_mask, &old_mask);
    if (self->robust_head.robust_offset) sys(SYS_set_robust_list, nullptr, sizeof(robust_list_head));
    unmap_self_and_exit(self->map_start, self->map_length);
  }
  atomic_store(&self->join_state, int{join_exited});
  atomic_barrier();
  if (atomic_load(&join_sleepers)) futex_wake(&self->join_state, 1, true);
  for (;;) sys(SYS_exit, 0);
}
