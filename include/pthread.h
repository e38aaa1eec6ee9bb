/*
 * Declares the POSIX threads interface: creating and ending threads, cancellation, per-thread
 * data, and the mutex, condition variable, read-write lock, spinlock and barrier objects. An
 * attribute object is initialised, adjusted through its set calls, passed to the matching create
 * or init call and then destroyed. The create, lock and wait calls report failure by returning an
 * error number, not through errno.
 */
#ifndef _PTHREAD_H
#define _PTHREAD_H

#include <features.h>
#include <bits/types.h>
#include <bits/pthreadtypes.h>
#include <sched.h>
#include <time.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_CLOCKID_T_DEFINED
#define __TARN_CLOCKID_T_DEFINED
typedef __tarn_clockid_t clockid_t;
#endif

#define PTHREAD_CREATE_JOINABLE 0
#define PTHREAD_CREATE_DETACHED 1

/* PTHREAD_MUTEX_DEFAULT shares the value 0, so a default mutex is a normal one: its owner
   deadlocks on a second lock, where the recursive type counts it and the errorcheck type returns
   EDEADLK. */
#define PTHREAD_MUTEX_NORMAL 0
#define PTHREAD_MUTEX_RECURSIVE 1
#define PTHREAD_MUTEX_ERRORCHECK 2
#define PTHREAD_MUTEX_DEFAULT 0
/* Robustness is a separate setting from the type, made with pthread_mutexattr_setrobust, so
   reusing 0 and 1 causes no clash. */
#define PTHREAD_MUTEX_STALLED 0
#define PTHREAD_MUTEX_ROBUST 1

#define PTHREAD_PRIO_NONE 0
#define PTHREAD_PRIO_INHERIT 1
#define PTHREAD_PRIO_PROTECT 2

#define PTHREAD_PROCESS_PRIVATE 0
#define PTHREAD_PROCESS_SHARED 1

#define PTHREAD_INHERIT_SCHED 0
#define PTHREAD_EXPLICIT_SCHED 1

#define PTHREAD_SCOPE_SYSTEM 0
#define PTHREAD_SCOPE_PROCESS 1

/* The first two values go to pthread_setcancelstate and the next two to pthread_setcanceltype, so
   passing one to the wrong call is accepted with a different meaning. */
#define PTHREAD_CANCEL_ENABLE 0
#define PTHREAD_CANCEL_DISABLE 1
#define PTHREAD_CANCEL_DEFERRED 0
#define PTHREAD_CANCEL_ASYNCHRONOUS 1
/* The result pthread_join stores for a cancelled thread; a thread that returns (void *)-1 itself
   cannot be told from a cancelled one. */
#define PTHREAD_CANCELED ((void *)-1)

#define PTHREAD_ONCE_INIT 0
/* pthread_barrier_wait returns this to one of the released threads and 0 to the others. Being
   negative, it cannot be mistaken for an error number. */
#define PTHREAD_BARRIER_SERIAL_THREAD (-1)

#define PTHREAD_MUTEX_INITIALIZER {{0}}
#define PTHREAD_RWLOCK_INITIALIZER {{0}}
#define PTHREAD_COND_INITIALIZER {{0}}

#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE)
/* A cancellation point in this state fails once with ECANCELED instead of
 * acting, and the state becomes PTHREAD_CANCEL_DISABLE. */
#define PTHREAD_CANCEL_MASKED 2
/* The timed and adaptive names both resolve to the normal type, so choosing them changes nothing
   in how the mutex behaves. */
#define PTHREAD_MUTEX_TIMED_NP PTHREAD_MUTEX_NORMAL
#define PTHREAD_MUTEX_RECURSIVE_NP PTHREAD_MUTEX_RECURSIVE
#define PTHREAD_MUTEX_ERRORCHECK_NP PTHREAD_MUTEX_ERRORCHECK
#define PTHREAD_MUTEX_ADAPTIVE_NP PTHREAD_MUTEX_NORMAL
#define PTHREAD_MUTEX_STALLED_NP PTHREAD_MUTEX_STALLED
#define PTHREAD_MUTEX_ROBUST_NP PTHREAD_MUTEX_ROBUST
/* The leading 1 equals PTHREAD_MUTEX_RECURSIVE and the 2 in the next macro equals
   PTHREAD_MUTEX_ERRORCHECK, so these initializers must change together with the type values. */
#define PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP {{1}}
#define PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP {{2}}
#endif

/* The record behind pthread_cleanup_push/pop, placed on the caller's stack. */
struct __ptcb {
  void (*__f)(void *);
  void *__x;
  /* Links the records into a stack, so that handlers run in the reverse of the order they were
     pushed. */
  struct __ptcb *__next;
};

/* Opens a do block that pthread_cleanup_pop closes, so the two must be paired at the same brace
   level of one function. The record lives in that block: leaving it by return, goto or break would
   keep a dead stack record registered. */
#define pthread_cleanup_push(f, x) do { struct __ptcb __cb; _pthread_cleanup_push(&__cb, f, x);
/* A nonzero r runs the handler as it is removed; zero only removes it. Variables declared since
   the push go out of scope here. */
#define pthread_cleanup_pop(r) _pthread_cleanup_pop(&__cb, (r)); } while (0)

__TARN_BEGIN_DECLS

int pthread_create(pthread_t *__TARN_RESTRICT, const pthread_attr_t *__TARN_RESTRICT, void *(*)(void *),
                   void *__TARN_RESTRICT) __TARN_NOTHROW;
/* The value must not point into this thread's stack, because the joining thread reads it after the
   stack is gone. */
__TARN_NORETURN void pthread_exit(void *);
/* Waits for the thread to end and stores its result if the second argument is not null. A joinable
   thread keeps its resources until it is joined or detached, and it may be joined only once. */
int pthread_join(pthread_t, void **);
int pthread_detach(pthread_t) __TARN_NOTHROW;
/* The const attribute lets the compiler reuse an earlier result, which is sound because a thread's
   own handle never changes. */
pthread_t pthread_self(void) __TARN_NOTHROW __attribute__((__const__));
int pthread_equal(pthread_t, pthread_t) __TARN_NOTHROW;
int pthread_kill(pthread_t, int) __TARN_NOTHROW;
/* The arguments are the prepare, parent and child handlers. Prepare handlers run in reverse order
   of registration and the other two in registration order, so locks can be taken and released in a
   consistent order around fork. */
int pthread_atfork(void (*)(void), void (*)(void), void (*)(void)) __TARN_NOTHROW;

/* Only sends a request. With the deferred type the target acts at its next cancellation point, and
   while its state is disabled the request stays pending. */
int pthread_cancel(pthread_t);
void pthread_testcancel(void);
int pthread_setcancelstate(int, int *);
int pthread_setcanceltype(int, int *);
void _pthread_cleanup_push(struct __ptcb *, void (*)(void *), void *) __TARN_NOTHROW;
void _pthread_cleanup_pop(struct __ptcb *, int);

/* The control object must start as PTHREAD_ONCE_INIT. Other callers wait until the running routine
   has finished, so its effects are visible to them on return. */
int pthread_once(pthread_once_t *, void (*)(void));

/* The destructor, if not null, runs at thread exit for a thread's non-null value.
   pthread_key_delete runs no destructors, so the caller must free remaining values itself. */
int pthread_key_create(pthread_key_t *, void (*)(void *)) __TARN_NOTHROW;
int pthread_key_delete(pthread_key_t) __TARN_NOTHROW;
void *pthread_getspecific(pthread_key_t) __TARN_NOTHROW;
int pthread_setspecific(pthread_key_t, const void *) __TARN_NOTHROW;

int pthread_getschedparam(pthread_t, int *__TARN_RESTRICT, struct sched_param *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_setschedparam(pthread_t, int, const struct sched_param *) __TARN_NOTHROW;
int pthread_setschedprio(pthread_t, int) __TARN_NOTHROW;
int pthread_getconcurrency(void) __TARN_NOTHROW;
int pthread_setconcurrency(int) __TARN_NOTHROW;
int pthread_getcpuclockid(pthread_t, clockid_t *) __TARN_NOTHROW;

int pthread_attr_init(pthread_attr_t *) __TARN_NOTHROW;
int pthread_attr_destroy(pthread_attr_t *) __TARN_NOTHROW;
int pthread_attr_getdetachstate(const pthread_attr_t *, int *) __TARN_NOTHROW;
int pthread_attr_setdetachstate(pthread_attr_t *, int) __TARN_NOTHROW;
int pthread_attr_getguardsize(const pthread_attr_t *__TARN_RESTRICT, size_t *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_attr_setguardsize(pthread_attr_t *, size_t) __TARN_NOTHROW;
int pthread_attr_getinheritsched(const pthread_attr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
/* The policy and priority in the attribute object take effect only with PTHREAD_EXPLICIT_SCHED;
   otherwise the new thread takes those of its creator. */
int pthread_attr_setinheritsched(pthread_attr_t *, int) __TARN_NOTHROW;
int pthread_attr_getschedparam(const pthread_attr_t *__TARN_RESTRICT,
                               struct sched_param *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_attr_setschedparam(pthread_attr_t *__TARN_RESTRICT,
                               const struct sched_param *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_attr_getschedpolicy(const pthread_attr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_attr_setschedpolicy(pthread_attr_t *, int) __TARN_NOTHROW;
int pthread_attr_getscope(const pthread_attr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_attr_setscope(pthread_attr_t *, int) __TARN_NOTHROW;
int pthread_attr_getstack(const pthread_attr_t *__TARN_RESTRICT, void **__TARN_RESTRICT,
                          size_t *__TARN_RESTRICT) __TARN_NOTHROW;
/* The address is the lowest byte of the stack, and the memory remains the caller's to release once
   the thread has ended. */
int pthread_attr_setstack(pthread_attr_t *, void *, size_t) __TARN_NOTHROW;
int pthread_attr_getstacksize(const pthread_attr_t *__TARN_RESTRICT, size_t *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_attr_setstacksize(pthread_attr_t *, size_t) __TARN_NOTHROW;

int pthread_mutex_init(pthread_mutex_t *__TARN_RESTRICT, const pthread_mutexattr_t *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_mutex_destroy(pthread_mutex_t *) __TARN_NOTHROW;
int pthread_mutex_lock(pthread_mutex_t *) __TARN_NOTHROW;
int pthread_mutex_trylock(pthread_mutex_t *) __TARN_NOTHROW;
/* The timeout is an absolute CLOCK_REALTIME time, not an interval: to wait two seconds, add 2 to
   tv_sec of the current time. */
int pthread_mutex_timedlock(pthread_mutex_t *__TARN_RESTRICT, const struct timespec *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_mutex_unlock(pthread_mutex_t *) __TARN_NOTHROW;
/* For the thread that got EOWNERDEAD from a robust mutex: repair the data, call this, then unlock.
   Unlocking without it leaves the mutex permanently unusable. */
int pthread_mutex_consistent(pthread_mutex_t *) __TARN_NOTHROW;
int pthread_mutex_getprioceiling(const pthread_mutex_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_mutex_setprioceiling(pthread_mutex_t *__TARN_RESTRICT, int, int *__TARN_RESTRICT) __TARN_NOTHROW;

int pthread_mutexattr_init(pthread_mutexattr_t *) __TARN_NOTHROW;
int pthread_mutexattr_destroy(pthread_mutexattr_t *) __TARN_NOTHROW;
int pthread_mutexattr_gettype(const pthread_mutexattr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_mutexattr_settype(pthread_mutexattr_t *, int) __TARN_NOTHROW;
int pthread_mutexattr_getpshared(const pthread_mutexattr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_mutexattr_setpshared(pthread_mutexattr_t *, int) __TARN_NOTHROW;
int pthread_mutexattr_getrobust(const pthread_mutexattr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_mutexattr_setrobust(pthread_mutexattr_t *, int) __TARN_NOTHROW;
int pthread_mutexattr_getprotocol(const pthread_mutexattr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_mutexattr_setprotocol(pthread_mutexattr_t *, int) __TARN_NOTHROW;
int pthread_mutexattr_getprioceiling(const pthread_mutexattr_t *__TARN_RESTRICT,
                                     int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_mutexattr_setprioceiling(pthread_mutexattr_t *, int) __TARN_NOTHROW;

int pthread_cond_init(pthread_cond_t *__TARN_RESTRICT, const pthread_condattr_t *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_cond_destroy(pthread_cond_t *) __TARN_NOTHROW;
/* Releases the mutex and starts waiting as one step, then retakes the mutex before returning.
   Wakeups can be spurious, so test the condition in a loop. */
int pthread_cond_wait(pthread_cond_t *__TARN_RESTRICT, pthread_mutex_t *__TARN_RESTRICT);
int pthread_cond_timedwait(pthread_cond_t *__TARN_RESTRICT, pthread_mutex_t *__TARN_RESTRICT,
                           const struct timespec *__TARN_RESTRICT);
int pthread_cond_signal(pthread_cond_t *) __TARN_NOTHROW;
int pthread_cond_broadcast(pthread_cond_t *) __TARN_NOTHROW;

int pthread_condattr_init(pthread_condattr_t *) __TARN_NOTHROW;
int pthread_condattr_destroy(pthread_condattr_t *) __TARN_NOTHROW;
int pthread_condattr_getclock(const pthread_condattr_t *__TARN_RESTRICT, clockid_t *__TARN_RESTRICT) __TARN_NOTHROW;
/* Selects the clock that the absolute deadline of pthread_cond_timedwait is measured on. */
int pthread_condattr_setclock(pthread_condattr_t *, clockid_t) __TARN_NOTHROW;
int pthread_condattr_getpshared(const pthread_condattr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_condattr_setpshared(pthread_condattr_t *, int) __TARN_NOTHROW;

int pthread_rwlock_init(pthread_rwlock_t *__TARN_RESTRICT, const pthread_rwlockattr_t *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_rwlock_destroy(pthread_rwlock_t *) __TARN_NOTHROW;
int pthread_rwlock_rdlock(pthread_rwlock_t *) __TARN_NOTHROW;
int pthread_rwlock_tryrdlock(pthread_rwlock_t *) __TARN_NOTHROW;
int pthread_rwlock_timedrdlock(pthread_rwlock_t *__TARN_RESTRICT, const struct timespec *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_rwlock_wrlock(pthread_rwlock_t *) __TARN_NOTHROW;
int pthread_rwlock_trywrlock(pthread_rwlock_t *) __TARN_NOTHROW;
int pthread_rwlock_timedwrlock(pthread_rwlock_t *__TARN_RESTRICT, const struct timespec *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_rwlock_unlock(pthread_rwlock_t *) __TARN_NOTHROW;
int pthread_rwlockattr_init(pthread_rwlockattr_t *) __TARN_NOTHROW;
int pthread_rwlockattr_destroy(pthread_rwlockattr_t *) __TARN_NOTHROW;
int pthread_rwlockattr_getpshared(const pthread_rwlockattr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_rwlockattr_setpshared(pthread_rwlockattr_t *, int) __TARN_NOTHROW;

int pthread_spin_init(pthread_spinlock_t *, int) __TARN_NOTHROW;
int pthread_spin_destroy(pthread_spinlock_t *) __TARN_NOTHROW;
int pthread_spin_lock(pthread_spinlock_t *) __TARN_NOTHROW;
int pthread_spin_trylock(pthread_spinlock_t *) __TARN_NOTHROW;
int pthread_spin_unlock(pthread_spinlock_t *) __TARN_NOTHROW;

/* The count must be above 0. With 3, the first two callers of pthread_barrier_wait block and the
   third releases them. */
int pthread_barrier_init(pthread_barrier_t *__TARN_RESTRICT, const pthread_barrierattr_t *__TARN_RESTRICT,
                         unsigned) __TARN_NOTHROW;
int pthread_barrier_destroy(pthread_barrier_t *) __TARN_NOTHROW;
int pthread_barrier_wait(pthread_barrier_t *) __TARN_NOTHROW;
int pthread_barrierattr_init(pthread_barrierattr_t *) __TARN_NOTHROW;
int pthread_barrierattr_destroy(pthread_barrierattr_t *) __TARN_NOTHROW;
int pthread_barrierattr_getpshared(const pthread_barrierattr_t *__TARN_RESTRICT,
                                   int *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_barrierattr_setpshared(pthread_barrierattr_t *, int) __TARN_NOTHROW;

#if defined(_GNU_SOURCE)
int pthread_getattr_np(pthread_t, pthread_attr_t *) __TARN_NOTHROW;
int pthread_setattr_default_np(const pthread_attr_t *) __TARN_NOTHROW;
int pthread_getattr_default_np(pthread_attr_t *) __TARN_NOTHROW;
int pthread_tryjoin_np(pthread_t, void **) __TARN_NOTHROW;
int pthread_timedjoin_np(pthread_t, void **, const struct timespec *);
/* Linux limits a thread name to 16 bytes with its terminator, so 15 characters are usable. */
int pthread_getname_np(pthread_t, char *, size_t) __TARN_NOTHROW;
int pthread_setname_np(pthread_t, const char *) __TARN_NOTHROW;
/* The size is in bytes, not processors: sizeof(cpu_set_t) is 128 for 1024 processors. */
int pthread_getaffinity_np(pthread_t, size_t, cpu_set_t *) __TARN_NOTHROW;
int pthread_setaffinity_np(pthread_t, size_t, const cpu_set_t *) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
