// Thread life cycle internals shared by the files of thread/ and by the
// few other places that must cooperate with it (fork, the dynamic linker).
#pragma once

#include <pthread.h>
#include "runtime/thread.h"

namespace tarn {

// Taken shared by pthread_create, pthread_attr_init and
// pthread_getattr_default_np; exclusively by the dynamic linker while the
// TLS layout changes, by fork, and by pthread_setattr_default_np.
extern pthread_rwlock_t thread_creation_lock;

// Guards the key table; fork holds it shared and the child re-initialises it.
extern pthread_rwlock_t tsd_key_lock;

constexpr unsigned tsd_key_count = 128;
constexpr unsigned destructor_passes = 4;
extern void* initial_tsd_slots[tsd_key_count];

extern unsigned default_stack_size;
extern unsigned default_guard_size;

// Written by creation just below the new thread's stack top.
struct start_block {
  void* (*routine)(void*);
  void* argument;
  volatile int control;  // 0 go, 1 wait for the creator, 2 asleep, 3 end
  unsigned long mask;    // the signal mask the thread starts with
};

// The all-ones attribute pointer by which thrd_create asks for the ISO C
// start path (an int-returning routine).
inline const pthread_attr_t* iso_thread_marker() { return reinterpret_cast<const pthread_attr_t*>(-1L); }

// Joiners asleep waiting for a thread to end; an ending thread wakes its
// joiner only when this is nonzero.
extern volatile int join_sleepers;

// Runs the destructor passes of the calling thread's thread-specific data.
void run_tsd_destructors(thread_descriptor* self);

// Installs the cancellation handler for signal 33 once per process.
void install_cancel_handler();

}  // namespace tarn
