// fork, _Fork and pthread_atfork: the fork handlers and the lock protocol
// that leaves the child's library state consistent.
#include <errno.h>
#include <pthread.h>
#include <unistd.h>

#include "alloc/alloc.h"
#include "loader/runtime_loading.h"
#include "process/fork.h"
#include "process/signal.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "stdio/stream.h"
#include "string/random.h"
#include "thread/lifecycle.h"

namespace tarn {

__attribute__((weak)) void aio_fork_hook(int) {}

namespace {

// Fork handlers, newest at the head.
struct atfork_record {
  void (*prepare_handler)();
  void (*parent_handler)();
  void (*child_handler)();
  atfork_record* newer;
  atfork_record* older;
};
static_assert(sizeof(atfork_record) == 40);

constinit atfork_record* atfork_head = nullptr;
constinit volatile int atfork_lock = 0;

// Returns whether the lock was taken (the list was not empty).
bool run_prepare_handlers() {
  // Checked without the lock, so a process with no handlers skips it; the acquire load pairs with
  // the release store in pthread_atfork.
  if (!__atomic_load_n(&atfork_head, __ATOMIC_ACQUIRE)) return false;
  internal_lock(&atfork_lock);
  for (atfork_record* r = atfork_head; r; r = r->older)
    if (r->prepare_handler) r->prepare_handler();
  return true;
}

// Call it only after run_prepare_handlers returned true: it needs a non-empty list and releases
// the lock taken there. It walks to the oldest record and then runs towards the newest, the
// reverse of the prepare order.
void run_after_handlers(bool child) {
  atfork_record* r = atfork_head;
  while (r->older) r = r->older;
  for (; r; r = r->newer) {
    void (*h)() = child ? r->child_handler : r->parent_handler;
    if (h) h();
  }
  internal_unlock(&atfork_lock);
}

// The subsystem locks held around fork, in this order.  The open-stream
// list lock sits between the random state and the semaphore table; it is
// reached through its own functions.
volatile int* fork_lock_table_entry(int i) {
  switch (i) {
    case 0: return &quick_exit_lock;
    case 1: return &exit_registry_lock;
    case 2: return &text_domain_lock;
    case 3: return &locale_list_lock;
    case 4: return &environment_lock;
    case 5: return &syslog_lock;
    case 6: return &random_lock;
    case 7: return nullptr;  // the open-stream list
    case 8: return &sem_table_lock;
    default: return &timezone_lock;
  }
}
constexpr int fork_lock_table_size = 10;
// Must stay equal to the case in fork_lock_table_entry that returns null for the open-stream list.
constexpr int open_list_slot = 7;

void take_fork_lock_table() {
  for (int i = 0; i < fork_lock_table_size; i++) {
    if (i == open_list_slot) open_list_lock();
    else if (volatile int* l = fork_lock_table_entry(i)) internal_lock(l);
  }
}

void release_fork_lock_table(bool child) {
  for (int i = 0; i < fork_lock_table_size; i++) {
    if (i == open_list_slot) open_list_unlock();
    else if (volatile int* l = fork_lock_table_entry(i)) {
      // No other thread exists in the child to be waiting, so the word is simply cleared.
      if (child) *l = 0;
      else internal_unlock(l);
    }
  }
}

}  // namespace

void fork_child_completion() {
  thread_descriptor* self = current_thread();
  // The system call returns the caller's thread id, and also makes the kernel clear and wake
  // thread_list_lock when this thread exits.
  self->kernel_tid = static_cast<int>(sys(SYS_set_tid_address, &thread_list_lock));
  self->robust_head.robust_pending = nullptr;
  self->robust_head.robust_offset = 0;
  self->list_next = self->list_prev = self;
  thread_list_lock = 0;
  thread_list_waiters = 0;
  thread_list_depth = 0;
  runtime_state.extra_threads = 0;
  // A negative mode makes a later fork in this child skip the thread locking, since fork tests for
  // a mode above 0.
  if (runtime_state.lock_mode) runtime_state.lock_mode = -1;
  internal_unlock(&abort_lock);
}

}  // namespace tarn

using namespace tarn;

extern "C" pid_t _Fork() noexcept {
  unsigned long saved;
  block_signals(all_signal_mask, &saved);
  // Held across the system call so that the child's copy is owned by the one thread it has; the
  // child releases it in fork_child_completion, the parent below, even when the fork failed.
  internal_lock(&abort_lock);
  long r = sys(SYS_fork);
  if (r == 0) {
    fork_child_completion();
    aio_fork_hook(1);
  } else {
    internal_unlock(&abort_lock);
  }
  restore_signals(&saved);
  return static_cast<pid_t>(syscall_result(r));
}

// The prepare handlers run first and the after handlers last, both under the caller's signal mask.
// In between, a process with threads takes the library locks in a fixed order, calls _Fork, and
// gives them back in reverse order of the groups in parent and child alike.
extern "C" pid_t fork() {
  bool handlers = run_prepare_handlers();
  unsigned long saved;
  block_signals(application_signal_mask, &saved);

  thread_descriptor* self = current_thread();
  bool threads = runtime_state.lock_mode > 0;
  thread_descriptor* others = nullptr;
  if (threads) {
    loader_fork_guard(-1);
    pthread_rwlock_rdlock(&tsd_key_lock);
    aio_fork_hook(-1);
    pthread_rwlock_wrlock(&thread_creation_lock);
    take_fork_lock_table();
    heap_fork_hook(-1);
    thread_list_lock_take();
    // Remembered now because fork_child_completion links self to itself, after which the child
    // could no longer reach the other descriptors.
    others = self->list_next;
  }

  pid_t pid = _Fork();
  // The unlocking and the handlers below may change errno, so the error of a failed fork is kept
  // and put back at the end.
  int error = errno;
  bool child = pid == 0;

  if (threads) {
    if (child) {
      // The other threads do not exist here; their descriptors stay behind
      // and are never joined.
      for (thread_descriptor* t = others; t && t != self; t = t->list_next) t->kernel_tid = -1;
      // These names are weak, so their addresses are tested before use. The threads that were
      // counted here do not exist in the child.
      if (&vm_section_count) vm_section_count = 0;
      if (&vm_section_waiters) vm_section_waiters = 0;
    }
    thread_list_lock_give();
    heap_fork_hook(child ? 1 : 0);
    release_fork_lock_table(child);
    // Reinitialized rather than unlocked, here and for the key lock, because the copied state may
    // include waiting or reading threads the child lacks.
    if (child) pthread_rwlock_init(&thread_creation_lock, nullptr);
    else pthread_rwlock_unlock(&thread_creation_lock);
    // The child's call was already made inside _Fork with phase 1.
    if (!child) aio_fork_hook(0);
    if (child) pthread_rwlock_init(&tsd_key_lock, nullptr);
    else pthread_rwlock_unlock(&tsd_key_lock);
    loader_fork_guard(child ? 1 : 0);
  }

  restore_signals(&saved);
  if (handlers) run_after_handlers(child);
  if (pid < 0) errno = error;
  return pid;
}

extern "C" int pthread_atfork(void (*prepare)(), void (*parent)(), void (*child)()) noexcept {
  // Allocated before the lock is taken, so a failure returns with the list untouched.
  auto* r = static_cast<atfork_record*>(internal_malloc(sizeof(atfork_record)));
  if (!r) return ENOMEM;
  r->prepare_handler = prepare;
  r->parent_handler = parent;
  r->child_handler = child;
  r->newer = nullptr;
  internal_lock(&atfork_lock);
  r->older = atfork_head;
  if (atfork_head) atfork_head->newer = r;
  // The record is fully linked before the release store publishes it to the unlocked check in
  // run_prepare_handlers.
  __atomic_store_n(&atfork_head, r, __ATOMIC_RELEASE);
  internal_unlock(&atfork_lock);
  return 0;
}

// The result conversion behind the assembly vfork.
extern "C" __attribute__((visibility("hidden"))) long vfork_result(long r) { return syscall_result(r); }
