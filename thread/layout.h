// The library's views of the public thread and synchronisation objects.
// Each public type is an opaque block of fixed size; these records give its
// words their meaning.  All-zero is the default state of every object.
#pragma once

#include <pthread.h>
#include <semaphore.h>
#include <stddef.h>
#include <stdint.h>

namespace tarn {

struct thread_attributes {
  size_t stack_size;
  size_t guard_size;
  uintptr_t stack_addr;  // high end of a caller-supplied stack, 0 otherwise
  int detached;
  int explicit_sched;
  int sched_policy;
  int sched_priority;
  long reserved[2];
};
static_assert(sizeof(thread_attributes) == sizeof(pthread_attr_t));

// Mutex attribute word: bits 0-1 kind, bit 2 robust, bit 3 priority
// inheritance, bit 7 process-shared.
enum : int {
  mutex_kind_mask = 3,
  mutex_robust_bit = 4,
  mutex_pi_bit = 8,
  mutex_shared_bit = 128,
};
enum : int { mutex_normal = 0, mutex_recursive = 1, mutex_errorcheck = 2 };

// Lock-word bits of the owner-tracking kinds (the kernel's futex layout).
constexpr unsigned owner_tid_mask = 0x3fffffffU;
constexpr int owner_died_bit = 0x40000000;
constexpr int waiters_bit = static_cast<int>(0x80000000U);
constexpr int not_recoverable_word = 0x7fffffff;
// The plain normal mutex is held with this value (EBUSY).
constexpr int plain_held = 16;

struct mutex_object {
  int kind_bits;
  volatile int lock_word;
  volatile int waiters;  // -1 on a priority-inheriting mutex: not recoverable
  int reserved[2];
  int count;             // extra recursive acquisitions
  void* prev;            // robust-list links; entries point at `next`
  void* next;
};
static_assert(sizeof(mutex_object) == sizeof(pthread_mutex_t));
static_assert(offsetof(mutex_object, lock_word) == 4);
static_assert(offsetof(mutex_object, next) - offsetof(mutex_object, lock_word) == 28);
constexpr long robust_lock_offset = -28;

inline mutex_object* object_of(pthread_mutex_t* m) { return reinterpret_cast<mutex_object*>(m); }
// A plain private mutex has no robust-list links; its `prev` word holds the
// baton of a condition waiter that the next unlock wakes (see cond.cc).
inline volatile int* volatile& mutex_successor(mutex_object* m) {
  return *static_cast<volatile int* volatile*>(static_cast<void*>(&m->prev));
}
// A robust-list entry (the address of a mutex's `next` field) to its mutex.
inline mutex_object* mutex_of_entry(void* entry) {
  return reinterpret_cast<mutex_object*>(static_cast<char*>(entry) - offsetof(mutex_object, next));
}

struct cond_waiter {
  cond_waiter* volatile newer;
  cond_waiter* volatile older;
  volatile int wait_state;  // 0 waiting, 1 signalled, 2 leaving
  volatile int baton;       // three-state lock, created held with waiters (2)
  volatile int* volatile leave_notify;
  int cpu;                  // the processor the waiter arrived on
};
enum : int { waiter_waiting = 0, waiter_signalled = 1, waiter_leaving = 2 };

struct cond_object {
  uintptr_t shared;  // 0 private, all-ones process-shared
  union {
    cond_waiter* volatile head;  // private: newest waiter
    struct {
      volatile int seq;       // shared: sequence counter
      volatile int waiters;   // shared: waiter count, bit 31 destruction
    } s;
  };
  int clock;
  volatile int spin_state;  // private: how far a waiter's watch is cut down
  long reserved1;
  volatile int lock;  // three-state lock over the waiter list
  volatile int signal_cpus;  // private: processors (plus 1) of the last signaller
                             // (bits 0-15) and of the waiter it signalled
  cond_waiter* volatile tail;  // oldest waiter
};
static_assert(sizeof(cond_object) == sizeof(pthread_cond_t));
static_assert(offsetof(cond_object, clock) == 16 && offsetof(cond_object, lock) == 32 &&
              offsetof(cond_object, tail) == 40);

inline cond_object* object_of(pthread_cond_t* c) { return reinterpret_cast<cond_object*>(c); }

struct rwlock_object {
  volatile int lock_word;  // readers, or 0x7fffffff write-locked; bit 31 sleepers
  volatile int waiters;
  int shared_flag;         // 128 process-shared
  int reserved[11];
};
static_assert(sizeof(rwlock_object) == sizeof(pthread_rwlock_t));
constexpr int rw_write_locked = 0x7fffffff;

inline rwlock_object* object_of(pthread_rwlock_t* rw) { return reinterpret_cast<rwlock_object*>(rw); }

struct bar_cycle_record {
  volatile int arrived;
};

struct barrier_object {
  volatile int lock;          // private: exchange lock; shared: threads yet to leave
  volatile int lock_waiters;
  int limit;                  // count - 1, bit 31 for process-shared
  volatile int count;         // shared: arrivals, then the departure countdown;
                              // private: the cycle generation
  volatile int count_waiters;
  volatile int inside;        // private: threads in a wait, bit 31 destroy waiting
  bar_cycle_record* volatile cycle;  // private: current cycle
};
static_assert(sizeof(barrier_object) == sizeof(pthread_barrier_t));

inline barrier_object* object_of(pthread_barrier_t* b) { return reinterpret_cast<barrier_object*>(b); }

struct semaphore_object {
  volatile int value;  // count; bit 31 sleepers may exist
  volatile int waiters;
  int private_flag;    // 128 private, 0 shared
  int reserved[5];
};
static_assert(sizeof(semaphore_object) == sizeof(sem_t));

inline semaphore_object* object_of(sem_t* s) { return reinterpret_cast<semaphore_object*>(s); }

}  // namespace tarn
