// The per-thread descriptor, found at the thread pointer (FS base).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <bits/locale_t.h>

namespace tarn {

struct robust_list_head {
  void* robust_next;      // head of the robust-mutex list; points at itself when empty
  long robust_offset;     // offset registered with set_robust_list; nonzero once registered
  void* robust_pending;   // entry being linked or unlinked
};

struct thread_descriptor {
  thread_descriptor* self_ptr;      // compiled code reads %fs:0
  uintptr_t* tls_vector;            // [0] = module count, [i] = module i's block
  thread_descriptor* list_prev;
  thread_descriptor* list_next;
  uintptr_t at_sysinfo;
  uintptr_t stack_guard;            // %fs:40, read by stack-protector code
  int kernel_tid;
  int errno_value;
  volatile int join_state;          // 0 exited, 1 exiting, 2 joinable, 3 detached
  volatile int cancel_requested;
  unsigned char cancel_state;       // 0 enabled, 1 disabled, 2 masked
  unsigned char cancel_async;
  unsigned char flag_bits;          // bit 0 tsd_dirty, bit 1 dl_error_pending
  void* map_start;
  size_t map_length;
  void* stack_top;                  // 0 for the initial thread
  size_t stack_bytes;
  size_t guard_bytes;
  void* exit_value;
  void* cleanup_top;
  void** tsd_slots;
  robust_list_head robust_head;
  int resolver_errno;
  int timer_handle;
  __locale_struct* current_locale;
  volatile int tid_lock;
  char* dl_error_text;
  void* held_stream_locks;
  void* heap_cache;                 // the allocator's per-thread cache
};

static_assert(offsetof(thread_descriptor, self_ptr) == 0);
static_assert(offsetof(thread_descriptor, tls_vector) == 8);
static_assert(offsetof(thread_descriptor, stack_guard) == 40);

enum : unsigned char { flag_tsd_dirty = 1, flag_dl_error_pending = 2 };
enum : int { join_exited = 0, join_exiting = 1, join_joinable = 2, join_detached = 3 };
enum : unsigned char { cancel_enabled = 0, cancel_disabled = 1, cancel_masked = 2 };

inline thread_descriptor* current_thread() {
  thread_descriptor* t;
  asm("mov %%fs:0, %0" : "=r"(t));
  return t;
}

// Installs a fresh descriptor as the calling thread's thread pointer
// (initial thread only).  Returns 0, or -1 when the kernel refuses.
int install_thread_pointer(thread_descriptor* td);

// The thread list and its re-entrant lock (released by the kernel through
// clear-child-tid when a thread ends).
extern volatile int thread_list_lock;
extern volatile int thread_list_waiters;
extern int thread_list_depth;
void thread_list_lock_take();
void thread_list_lock_give();
void thread_list_lock_await();

// Raw thread helpers shared by thread creation and exit.
extern "C" long raw_clone(int (*start)(void*), void* stack_top, unsigned long flags, void* arg,
                          int* parent_tid, void* tls, int* child_tid);
extern "C" [[noreturn]] void unmap_self_and_exit(void* base, size_t length);

// Stale dlerror buffers pushed by ending threads.
extern void* volatile stale_error_buffers;

}  // namespace tarn
