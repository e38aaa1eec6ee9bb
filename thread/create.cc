// Thread creation: pthread_create, the child's start paths and the switch
// of the process to multi-threaded mode.
#include <errno.h>
#include <pthread.h>
#include "loader/module.h"
#include "process/signal.h"
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/hooks.h"
#include "thread/layout.h"
#include "thread/lifecycle.h"
#include "thread/stack_cache.h"

namespace tarn {

// Creation builds the thread's descriptor, static TLS and key slots in one area, normally at the
// top of the same mapping as the stack, and puts a start block just below for the child to read.
// The child may first wait for the creator's verdict on scheduling, then takes its signal mask
// from the block and runs the routine. The creation lock is taken before the thread-list lock,
// which is held from before the clone until the child is linked or given up. The weak stdio hook
// does nothing unless a strong definition replaces it.
__attribute__((weak)) void stdio_enter_multithreaded() {}

constinit pthread_rwlock_t thread_creation_lock = {};
constinit unsigned default_stack_size = 131072;
constinit unsigned default_guard_size = 8192;
// Slots for the thread that makes the first pthread_create call; created threads get theirs inside
// their own area.
constinit void* initial_tsd_slots[tsd_key_count] = {};

namespace {

constexpr unsigned long clone_thread_flags = 0x7d0f00;
constexpr size_t tsd_bytes = tsd_key_count * sizeof(void*);
constexpr int prot_none = 0, prot_read_write = 3;
constexpr int map_private_anonymous = 0x22;
constexpr int membarrier_register_private_expedited = 16;
constexpr unsigned long cancel_signal_bit = 1UL << 32;
constexpr unsigned long broadcast_signal_bit = 1UL << 33;

// Rounds 1 up to 4096 and 4097 to 8192; zero stays zero, which is how a guard size of 0 means no
// guard.
inline size_t page_round(size_t n) { return (n + 4095) & ~size_t{4095}; }

unsigned char* map_anonymous(size_t length, int prot) {
  long r = sys(SYS_mmap, nullptr, length, prot, map_private_anonymous, -1, 0);
  return is_error_result(r) ? nullptr : reinterpret_cast<unsigned char*>(r);
}

// The child waits here while the creator applies explicit scheduling; if
// that failed it ends without running any user code.
void await_creator(start_block* sb) {
  if (!sb->control) return;
  // control is 0 for go, 1 for undecided, 2 for undecided with the child asleep, and 3 for failed.
  // If the creator has already decided, the exchange fails and the child does not sleep.
  if (atomic_cas(&sb->control, 1, 2) == 1) futex_wait_counted(&sb->control, nullptr, 2, true);
  if (atomic_load(&sb->control)) {
    // The creator waits for the kernel to clear this word once we are gone.
    sys(SYS_set_tid_address, &sb->control);
    for (;;) sys(SYS_exit, 0);
  }
}

int thread_start(void* p) {
  auto* sb = static_cast<start_block*>(p);
  await_creator(sb);
  sys(SYS_rt_sigprocmask, SIG_SETMASK, &sb->mask, nullptr, kernel_sigset_size);
  pthread_exit(sb->routine(sb->argument));
}

int iso_thread_start(void* p) {
  auto* sb = static_cast<start_block*>(p);
  await_creator(sb);
  sys(SYS_rt_sigprocmask, SIG_SETMASK, &sb->mask, nullptr, kernel_sigset_size);
  auto routine = reinterpret_cast<int (*)(void*)>(reinterpret_cast<void (*)()>(sb->routine));
  // The int is widened by sign, so -1 becomes a pointer with all bits set and its low 32 bits
  // still read as -1.
  pthread_exit(reinterpret_cast<void*>(static_cast<long>(routine(sb->argument))));
}

void enter_multithreaded() {
  stdio_enter_multithreaded();
  unsigned long reserved = cancel_signal_bit | broadcast_signal_bit;
  sys(SYS_rt_sigprocmask, SIG_UNBLOCK, &reserved, nullptr, kernel_sigset_size);
  current_thread()->tsd_slots = initial_tsd_slots;
  // The kernel refuses the private expedited barrier to a process that has not registered for it.
  sys(SYS_membarrier, membarrier_register_private_expedited, 0);
  runtime_state.multithreaded = 1;
}

// Undoes the thread count of a creation that failed (thread-list lock held).
void drop_thread_count() {
  if (--runtime_state.extra_threads == 0) runtime_state.lock_mode = 0;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" int pthread_create(pthread_t* __restrict out, const pthread_attr_t* __restrict attrp,
                              void* (*routine)(void*), void* __restrict argument) noexcept {
  if (!runtime_state.threads_possible) return ENOSYS;
  if (!runtime_state.multithreaded) enter_multithreaded();
  bool iso = attrp == iso_thread_marker();

  thread_attributes a;
  // The iso marker is only a sentinel to compare against and must not be read as attributes.
  if (attrp && !iso) a = *reinterpret_cast<const thread_attributes*>(attrp);
  // Taken before the defaults are read, so a writer of the lock cannot change them halfway. Every
  // return from here on has to release it.
  pthread_rwlock_rdlock(&thread_creation_lock);
  if (!attrp || iso) {
    a = {};
    a.stack_size = default_stack_size;
    a.guard_size = default_guard_size;
  }

  size_t tls_size = runtime_state.static_tls_size;
  size_t need = tsd_bytes + tls_size;
  unsigned char* map = nullptr;
  size_t map_length = 0, guard = 0;
  unsigned char *tsd, *area;
  uintptr_t top, low;
  if (a.stack_addr) {
    // stack_addr is the high end of the caller's stack, so the low end is found by subtracting the
    // size.
    top = a.stack_addr & ~uintptr_t{15};
    low = a.stack_addr - a.stack_size;
    // The area goes on the caller's stack only if it is small in both senses. A need of 1500 bytes
    // fits a 16384-byte stack (limit 2048) but not an 8192-byte one (limit 1024), which gets a
    // separate mapping. Stack memory may hold old data, hence the clearing; a fresh mapping is
    // already zero.
    if (need < a.stack_size / 8 && need <= 2047) {
      tsd = reinterpret_cast<unsigned char*>(top - tsd_bytes);
      area = tsd - tls_size;
      __builtin_memset(area, 0, need);
      top = reinterpret_cast<uintptr_t>(area);
    } else {
      map_length = page_round(need);
      map = map_anonymous(map_length, prot_read_write);
      if (!map) {
        pthread_rwlock_unlock(&thread_creation_lock);
        return EAGAIN;
      }
      tsd = map + map_length - tsd_bytes;
      area = tsd - tls_size;
    }
  } else {
    guard = page_round(a.guard_size);
    // From low to high: guard, stack, TLS area, key slots. With the default sizes and a need of
    // 5000, the 136072 bytes round up to 139264, and the 8192-byte guard makes 147456.
    size_t size = page_round(need + a.stack_size);
    map_length = size + guard;
    if (map_length < size) map = nullptr;  // the sum wrapped: no such mapping
    else if ((map = take_cached_mapping(map_length, guard))) {
      // A reused mapping holds the previous thread's data. Only the TLS area and key slots must
      // start as zero; the stack part is left as it is.
      __builtin_memset(map + map_length - need, 0, need);
    } else if (guard) {
      // Everything is mapped inaccessible, then all but the guard is opened, so running off the
      // stack's low end faults.
      map = map_anonymous(map_length, prot_none);
      if (map) {
        long r = sys(SYS_mprotect, map + guard, size, prot_read_write);
        if (r < 0 && r != -ENOSYS) {
          sys(SYS_munmap, map, map_length);
          map = nullptr;
        }
      }
    } else {
      map = map_anonymous(map_length, prot_read_write);
    }
    if (!map) {
      pthread_rwlock_unlock(&thread_creation_lock);
      return EAGAIN;
    }
    tsd = map + map_length - tsd_bytes;
    area = tsd - tls_size;
    top = reinterpret_cast<uintptr_t>(area);
    low = reinterpret_cast<uintptr_t>(map + guard);
  }

  thread_descriptor* self = current_thread();
  thread_descriptor* td = tls_area_layout(area);
  td->self_ptr = td;
  // Null when the area sits on the caller's stack, as there is then no mapping to release.
  td->map_start = map;
  td->map_length = map_length;
  td->stack_top = reinterpret_cast<void*>(top);
  td->stack_bytes = top - low;
  td->guard_bytes = guard;
  td->tsd_slots = reinterpret_cast<void**>(tsd);
  td->current_locale = &runtime_state.default_locale;
  td->join_state = a.detached ? join_detached : join_joinable;
  // An empty robust list is circular: the head points to itself.
  td->robust_head.robust_next = &td->robust_head;
  td->stack_guard = self->stack_guard;
  td->at_sysinfo = self->at_sysinfo;

  auto* sb = reinterpret_cast<start_block*>((top & ~uintptr_t{7}) - sizeof(start_block));
  sb->routine = routine;
  sb->argument = argument;
  sb->control = a.explicit_sched ? 1 : 0;

  unsigned long old_mask;
  block_signals(application_signal_mask, &old_mask);
  // The creator may have signal 33 blocked, as the cancel handler leaves it; the child must not
  // inherit that or it could not be interrupted for cancellation.
  sb->mask = old_mask & ~cancel_signal_bit;

  // Held until the child is linked, so a broadcast cannot walk the list while a running thread is
  // missing from it.
  thread_list_lock_take();
  // Switched on before the clone, so the child never runs with the single-threaded lock mode.
  if (runtime_state.extra_threads++ == 0) runtime_state.lock_mode = 1;
  long r = raw_clone(iso ? iso_thread_start : thread_start, sb, clone_thread_flags, sb, &td->kernel_tid, td,
                     const_cast<int*>(&thread_list_lock));
  int error = 0;
  if (r < 0) {
    error = EAGAIN;
    drop_thread_count();
  } else if (a.explicit_sched) {
    struct sched_param param = {a.sched_priority};
    long s = sys(SYS_sched_setscheduler, td->kernel_tid, a.sched_policy, &param);
    // A previous value of 2 means the child sleeps and needs a wake; with 1 it has yet to look and
    // will find the verdict itself.
    int previous = atomic_swap(&sb->control, s ? 3 : 0);
    if (previous == 2) futex_wake(&sb->control, 1, true);
    if (s) {
      // The kernel clears the word (with a shared wake) once the child is gone.
      int c;
      while ((c = atomic_load(&sb->control)) != 0) futex_wait_counted(&sb->control, nullptr, c, false);
      // The wait above matters because the child was still using the stack that is unmapped below.
      error = static_cast<int>(-s);
      drop_thread_count();
    }
  }
  if (!error) {
    // Links the child right after its creator in the circular list. The old neighbour is reached
    // through self->list_next, so that field is overwritten last.
    td->list_prev = self;
    td->list_next = self->list_next;
    self->list_next->list_prev = td;
    self->list_next = td;
  }
  thread_list_lock_give();
  restore_signals(&old_mask);
  pthread_rwlock_unlock(&thread_creation_lock);

  if (error) {
    // The descriptor lies in this mapping, so td must not be used afterwards.
    if (map) sys(SYS_munmap, map, map_length);
    return error;
  }
  *out = reinterpret_cast<pthread_t>(td);
  return 0;
}
