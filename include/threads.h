/*
 * Declares C11 threads as thin names over the pthread types. Calls that can fail return a thrd_
 * code, with thrd_success being 0. Mutexes, condition variables and thread-specific keys each have
 * their own create and destroy calls.
 */
#ifndef _THREADS_H
#define _THREADS_H

#include <features.h>
#include <bits/pthreadtypes.h>
#include <time.h>

#if !defined(__cplusplus) && (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 202000L)
/* C23 and C++ have thread_local as a keyword, so the macro is left out there. */
#define thread_local _Thread_local
#endif

typedef pthread_t thrd_t;
typedef pthread_key_t tss_t;
typedef pthread_mutex_t mtx_t;
typedef pthread_cond_t cnd_t;
typedef int once_flag;
/* Returns int, unlike a pthread start routine, which returns void *. */
typedef int (*thrd_start_t)(void *);
typedef void (*tss_dtor_t)(void *);

#define ONCE_FLAG_INIT 0
#define TSS_DTOR_ITERATIONS 4

enum {
  thrd_success = 0,
  thrd_busy = 1,
  thrd_error = 2,
  thrd_nomem = 3,
  thrd_timedout = 4
};

enum {
  mtx_plain = 0,
  /* Combined with a base type by |: mtx_timed | mtx_recursive is 3. */
  mtx_recursive = 1,
  mtx_timed = 2
};

__TARN_BEGIN_DECLS

int thrd_create(thrd_t *, thrd_start_t, void *) __TARN_NOTHROW;
__TARN_NORETURN void thrd_exit(int);
int thrd_join(thrd_t, int *);
int thrd_detach(thrd_t) __TARN_NOTHROW;
thrd_t thrd_current(void) __TARN_NOTHROW;
int thrd_equal(thrd_t, thrd_t) __TARN_NOTHROW;
int thrd_sleep(const struct timespec *, struct timespec *);
void thrd_yield(void) __TARN_NOTHROW;

int mtx_init(mtx_t *, int) __TARN_NOTHROW;
void mtx_destroy(mtx_t *) __TARN_NOTHROW;
int mtx_lock(mtx_t *) __TARN_NOTHROW;
/* The time is an absolute TIME_UTC point, not a duration. */
int mtx_timedlock(mtx_t *__TARN_RESTRICT, const struct timespec *__TARN_RESTRICT) __TARN_NOTHROW;
int mtx_trylock(mtx_t *) __TARN_NOTHROW;
int mtx_unlock(mtx_t *) __TARN_NOTHROW;

int cnd_init(cnd_t *) __TARN_NOTHROW;
void cnd_destroy(cnd_t *) __TARN_NOTHROW;
int cnd_signal(cnd_t *) __TARN_NOTHROW;
int cnd_broadcast(cnd_t *) __TARN_NOTHROW;
/* Call it with the mutex held and recheck the condition in a loop, since wakeups can be spurious. */
int cnd_wait(cnd_t *, mtx_t *);
int cnd_timedwait(cnd_t *__TARN_RESTRICT, mtx_t *__TARN_RESTRICT, const struct timespec *__TARN_RESTRICT);

int tss_create(tss_t *, tss_dtor_t) __TARN_NOTHROW;
void tss_delete(tss_t) __TARN_NOTHROW;
void *tss_get(tss_t) __TARN_NOTHROW;
int tss_set(tss_t, void *) __TARN_NOTHROW;

/* The flag must start as ONCE_FLAG_INIT and be shared by all callers. */
void call_once(once_flag *, void (*)(void));

__TARN_END_DECLS

#endif
