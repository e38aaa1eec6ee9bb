// Run-time loading state shared by dlopen, constructors and exit.
#pragma once
#include <pthread.h>
#include <stdarg.h>
#include "loader/module.h"

namespace tarn {

// The loader's read-write lock (dlopen writes; dlsym, dladdr and
// dl_iterate_phdr read), and the constructor mutex with its condition,
// broadcast whenever a module's constructors finish.
extern pthread_rwlock_t loader_lock;
extern pthread_mutex_t ctor_mutex;
extern pthread_cond_t ctor_done;

// Holds loader_lock for reading.
struct read_guard {
  read_guard();
  ~read_guard();
  read_guard(const read_guard&) = delete;
};
extern int exit_started;
extern unsigned long load_generation;


module_record** build_ctor_queue(module_record* root);
void run_ctor_queue(module_record** queue);
void free_ctor_queue(module_record** queue);

// The message reporter while the program runs: stores the message for
// dlerror and abandons the current dlopen.
void runtime_error_v(const char* fmt, va_list ap);
void set_dl_error(const char* fmt, ...);

// Thread creation holds thread_creation_lock shared while it reads the TLS
// layout; dlopen takes it exclusively through these.
void thread_creation_lock_exclusive();
void thread_creation_unlock_exclusive();

// Before fork (-1) and after it in either process (0 parent, 1 child).
void loader_fork_guard(int who);

module_record* addr_to_module(uintptr_t address);
// Unmaps a module loaded from a file and frees its record.
void unmap_module_record(module_record* m);

}  // namespace tarn
