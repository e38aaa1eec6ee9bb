/*
 * Declares select and pselect with the descriptor sets they work on. Callers clear a set, add
 * descriptors, make the call and then test which bits remain, so a set must be rebuilt before it
 * is used again.
 */
#ifndef _SYS_SELECT_H
#define _SYS_SELECT_H

#include <features.h>
#include <bits/types.h>
#include <bits/timespec.h>
#include <bits/timeval.h>
#include <bits/signal_set.h>

#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif
#ifndef __TARN_SUSECONDS_T_DEFINED
#define __TARN_SUSECONDS_T_DEFINED
typedef __tarn_suseconds_t suseconds_t;
#endif

#define FD_SETSIZE 1024

typedef unsigned long fd_mask;
/* One bit per descriptor: with 8-byte longs, 1024 / 64 gives 16 words. */
typedef struct { unsigned long fds_bits[FD_SETSIZE / (8 * sizeof(long))]; } fd_set;

#define __TARN_FD_BITS (8 * sizeof(unsigned long))
#define FD_ZERO(s) do { unsigned __i; for (__i = 0; __i < FD_SETSIZE / __TARN_FD_BITS; __i++) \
  (s)->fds_bits[__i] = 0; } while (0)
/* Descriptor 70 with 64-bit words lands in word 1, bit 6. The index is not checked, so d must lie
   between 0 and FD_SETSIZE - 1, and both arguments are evaluated more than once. */
#define FD_SET(d, s)   ((s)->fds_bits[(d) / __TARN_FD_BITS] |= (1UL << ((d) % __TARN_FD_BITS)))
#define FD_CLR(d, s)   ((s)->fds_bits[(d) / __TARN_FD_BITS] &= ~(1UL << ((d) % __TARN_FD_BITS)))
#define FD_ISSET(d, s) (((s)->fds_bits[(d) / __TARN_FD_BITS] & (1UL << ((d) % __TARN_FD_BITS))) != 0)
#if defined(_BSD_SOURCE)
#define NFDBITS __TARN_FD_BITS
#endif

/* The first argument is the highest descriptor plus one, not a count of descriptors. */
__TARN_BEGIN_DECLS
int select(int, fd_set *__TARN_RESTRICT, fd_set *__TARN_RESTRICT, fd_set *__TARN_RESTRICT,
           struct timeval *__TARN_RESTRICT);
int pselect(int, fd_set *__TARN_RESTRICT, fd_set *__TARN_RESTRICT, fd_set *__TARN_RESTRICT,
            const struct timespec *__TARN_RESTRICT, const sigset_t *__TARN_RESTRICT);
__TARN_END_DECLS

#endif
