// Process creation internals shared with the other subsystems.
#pragma once

namespace tarn {

// The asynchronous-I/O code's part in fork: -1 before the system call (in
// a process with threads only; takes its lock), 0 in the parent afterwards,
// 1 in every child of fork or _Fork (whether or not -1 ran).  A weak
// do-nothing default lives in process/fork.cc.
void aio_fork_hook(int phase);

// The child-side completion of _Fork, for any code that makes a child
// process sharing nothing but a copy of this one (the non-thread clone):
// re-reads the thread id, makes the thread the only one, resets the
// thread-list lock and the lock mode, and releases abort_lock (which the
// caller took, with all signals blocked, before creating the child).
void fork_child_completion();

// Internal lock words that fork holds across the system call so the child
// finds the state they guard consistent.  A subsystem whose lock must
// survive fork defines the word under one of these names in namespace
// tarn; a name nobody defines resolves to null and is skipped.
extern volatile int quick_exit_lock [[gnu::weak, gnu::visibility("hidden")]];
extern volatile int exit_registry_lock [[gnu::weak, gnu::visibility("hidden")]];
extern volatile int text_domain_lock [[gnu::weak, gnu::visibility("hidden")]];
extern volatile int locale_list_lock [[gnu::weak, gnu::visibility("hidden")]];
extern volatile int environment_lock [[gnu::weak, gnu::visibility("hidden")]];
extern volatile int syslog_lock [[gnu::weak, gnu::visibility("hidden")]];
extern volatile int sem_table_lock [[gnu::weak, gnu::visibility("hidden")]];
extern volatile int timezone_lock [[gnu::weak, gnu::visibility("hidden")]];

// The memory-map guard's counters (runtime/lock.cc), reset in the child.
extern volatile int vm_section_count [[gnu::weak, gnu::visibility("hidden")]];
extern volatile int vm_section_waiters [[gnu::weak, gnu::visibility("hidden")]];

}  // namespace tarn
