/*
 * Declares POSIX counting semaphores, either unnamed through sem_init and sem_destroy or named
 * through sem_open, sem_close and sem_unlink.
 */
#ifndef _SEMAPHORE_H
#define _SEMAPHORE_H

#include <features.h>
#include <bits/types.h>
#include <bits/timespec.h>
#include <time.h>

/* The long member gives the 32 bytes suitable alignment. */
typedef union { char __size[32]; long __align; } sem_t;

#define SEM_FAILED ((sem_t *)0)

__TARN_BEGIN_DECLS
int sem_init(sem_t *, int, unsigned) __TARN_NOTHROW;
int sem_destroy(sem_t *) __TARN_NOTHROW;
int sem_post(sem_t *) __TARN_NOTHROW;
int sem_wait(sem_t *);
int sem_trywait(sem_t *) __TARN_NOTHROW;
/* The timeout is an absolute CLOCK_REALTIME time, not an interval. */
int sem_timedwait(sem_t *__TARN_RESTRICT, const struct timespec *__TARN_RESTRICT);
int sem_getvalue(sem_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
sem_t *sem_open(const char *, int, ...) __TARN_NOTHROW;
int sem_close(sem_t *) __TARN_NOTHROW;
int sem_unlink(const char *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
