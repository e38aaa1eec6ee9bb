// The per-stream recursive lock and the flockfile family.
#include <errno.h>
#include <limits.h>
#include <stdio.h>

#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/thread.h"
#include "stdio/hooks.h"
#include "stdio/stream.h"

namespace tarn {

int stream_lock(FILE* f) {
  int tid = current_thread()->kernel_tid;
  if ((f->lock_word & ~lock_waiters) == tid) return 0;
  int current = atomic_cas(&f->lock_word, 0, tid);
  if (current == 0) return 1;
  for (;;) {
    // Once anyone has slept, take the lock with the waiters bit set so that
    // the next unlock wakes the remaining sleepers.
    current = atomic_cas(&f->lock_word, 0, tid | lock_waiters);
    if (current == 0) return 1;
    if (!(current & lock_waiters)) {
      int seen = atomic_cas(&f->lock_word, current, current | lock_waiters);
      if (seen != current) continue;
      current |= lock_waiters;
    }
    futex_wait_counted(&f->lock_word, nullptr, current, true);
  }
}

void stream_wake(FILE* f) { futex_wake(&f->lock_word, 1, true); }

void stream_unlock(FILE* f) {
  if (atomic_swap(&f->lock_word, 0) & lock_waiters) stream_wake(f);
}

void held_push(FILE* f) {
  thread_descriptor* self = current_thread();
  FILE* head = static_cast<FILE*>(self->held_stream_locks);
  f->held_prev = nullptr;
  f->held_next = head;
  if (head) head->held_prev = f;
  self->held_stream_locks = f;
}

void held_remove(FILE* f) {
  thread_descriptor* self = current_thread();
  if (f->held_prev) f->held_prev->held_next = f->held_next;
  else if (self->held_stream_locks == f) self->held_stream_locks = f->held_next;
  if (f->held_next) f->held_next->held_prev = f->held_prev;
  f->held_prev = f->held_next = nullptr;
}

void stdio_enter_multithreaded() {
  FILE* head = open_list_lock();
  for (FILE* f = head; f; f = f->open_next)
    if (f->lock_word < 0) f->lock_word = 0;
  FILE* standard[] = {&stdin_record, &stdout_record, &stderr_record};
  for (FILE* f : standard)
    if (f->lock_word < 0) f->lock_word = 0;
  open_list_unlock();
}

void stdio_thread_exit() {
  thread_descriptor* self = current_thread();
  FILE* f = static_cast<FILE*>(self->held_stream_locks);
  self->held_stream_locks = nullptr;
  while (f) {
    FILE* next = f->held_next;
    f->held_prev = f->held_next = nullptr;
    if (f->lock_depth == 0) {
      // Cancelled inside an operation: the stream is consistent at a
      // system call, so it is simply released.
      stream_unlock(f);
    } else {
      // Held through flockfile: locked for good, owned by nobody.
      f->lock_depth = 0;
      atomic_store(&f->lock_word, lock_waiters);
    }
    f = next;
  }
}

}  // namespace tarn

using namespace tarn;

extern "C" int ftrylockfile(FILE* f) noexcept {
  int tid = current_thread()->kernel_tid;
  int w = f->lock_word;
  if (w >= 0 && (w & ~lock_waiters) == tid) {
    if (f->lock_depth == LONG_MAX) return -1;
    f->lock_depth++;
    return 0;
  }
  if (w < 0) f->lock_word = w = 0;
  if (w != 0 || atomic_cas(&f->lock_word, 0, tid) != 0) return -1;
  f->lock_depth = 1;
  held_push(f);
  return 0;
}

extern "C" void flockfile(FILE* f) noexcept {
  if (ftrylockfile(f) == 0) return;
  // Either held by another thread or at the depth limit; in the latter case
  // stream_lock returns at once and the depth stays where it is.
  if (stream_lock(f) == 0) return;
  f->lock_depth = 1;
  held_push(f);
}

extern "C" void funlockfile(FILE* f) noexcept {
  if (f->lock_depth == 1) {
    held_remove(f);
    f->lock_depth = 0;
    stream_unlock(f);
  } else {
    f->lock_depth--;
  }
}
