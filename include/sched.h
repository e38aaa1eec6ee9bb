/*
 * Declares the scheduling calls and, under _GNU_SOURCE, the clone flags and the processor set
 * macros. A processor set is an array of unsigned long used as a bit map. The _S macros take its
 * size in bytes, and the plain ones pass sizeof(cpu_set_t) to them.
 */
#ifndef _SCHED_H
#define _SCHED_H

#include <features.h>
#include <bits/types.h>
#include <bits/timespec.h>

#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif

struct sched_param {
  /* Must be 0 under SCHED_OTHER; for SCHED_FIFO and SCHED_RR, ask the min and max calls for the
     range. */
  int sched_priority;
};

#define SCHED_OTHER 0
#define SCHED_FIFO 1
#define SCHED_RR 2
#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
#define SCHED_BATCH 3
#define SCHED_IDLE 5
#define SCHED_DEADLINE 6
#define SCHED_RESET_ON_FORK 0x40000000
#endif

__TARN_BEGIN_DECLS
int sched_yield(void) __TARN_NOTHROW;
int sched_get_priority_max(int) __TARN_NOTHROW;
int sched_get_priority_min(int) __TARN_NOTHROW;
int sched_getparam(pid_t, struct sched_param *) __TARN_NOTHROW;
int sched_setparam(pid_t, const struct sched_param *) __TARN_NOTHROW;
int sched_getscheduler(pid_t) __TARN_NOTHROW;
int sched_setscheduler(pid_t, int, const struct sched_param *) __TARN_NOTHROW;
int sched_rr_get_interval(pid_t, struct timespec *) __TARN_NOTHROW;
__TARN_END_DECLS

#if defined(_GNU_SOURCE)
#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

/* The low byte of the clone flags holds the signal sent to the parent when the child ends, which
   is why the CLONE_ bits start at 0x100. */
#define CSIGNAL 0x000000ff
#define CLONE_VM 0x00000100
#define CLONE_FS 0x00000200
#define CLONE_FILES 0x00000400
/* The kernel rejects this without CLONE_VM, and CLONE_THREAD without this. */
#define CLONE_SIGHAND 0x00000800
#define CLONE_PIDFD 0x00001000
#define CLONE_PTRACE 0x00002000
#define CLONE_VFORK 0x00004000
#define CLONE_PARENT 0x00008000
#define CLONE_THREAD 0x00010000
#define CLONE_NEWNS 0x00020000
#define CLONE_SYSVSEM 0x00040000
#define CLONE_SETTLS 0x00080000
#define CLONE_PARENT_SETTID 0x00100000
#define CLONE_CHILD_CLEARTID 0x00200000
#define CLONE_DETACHED 0x00400000
#define CLONE_UNTRACED 0x00800000
#define CLONE_CHILD_SETTID 0x01000000
#define CLONE_NEWCGROUP 0x02000000
#define CLONE_NEWUTS 0x04000000
#define CLONE_NEWIPC 0x08000000
#define CLONE_NEWUSER 0x10000000
#define CLONE_NEWPID 0x20000000
#define CLONE_NEWNET 0x40000000
#define CLONE_IO 0x80000000

/* A set of processors: 1024 bits. */
#define CPU_SETSIZE 1024
/* With a 64-bit long this is 1024 / 64 = 16 words, and with a 32-bit long 32 words: 128 bytes
   either way. */
typedef struct { unsigned long __bits[CPU_SETSIZE / (8 * sizeof(long))]; } cpu_set_t;

/* With a 64-bit long, processor 70 is in word 70 / 64 = 1 at bit 70 % 64 = 6. */
#define __TARN_CPU_WORD(i) ((i) / (8 * sizeof(long)))
#define __TARN_CPU_BIT(i) (1UL << ((i) % (8 * sizeof(long))))
/* The unsigned cast turns a negative i into a huge value, so one comparison rejects both ends of
   the range; the set is then left alone and the result is 0. The argument i is evaluated more than
   once, so it must have no side effects. */
#define CPU_SET_S(i, size, set) \
  ((__SIZE_TYPE__)(i) < 8 * (size) ? ((set)->__bits[__TARN_CPU_WORD(i)] |= __TARN_CPU_BIT(i)) : 0)
#define CPU_CLR_S(i, size, set) \
  ((__SIZE_TYPE__)(i) < 8 * (size) ? ((set)->__bits[__TARN_CPU_WORD(i)] &= ~__TARN_CPU_BIT(i)) : 0)
#define CPU_ISSET_S(i, size, set) \
  ((__SIZE_TYPE__)(i) < 8 * (size) ? (((set)->__bits[__TARN_CPU_WORD(i)] & __TARN_CPU_BIT(i)) != 0) : 0)
#define CPU_ZERO_S(size, set) __builtin_memset((set), 0, (size))
#define CPU_COUNT_S(size, set) __tarn_cpu_count((size), (set))
#define CPU_EQUAL_S(size, a, b) (__builtin_memcmp((a), (b), (size)) == 0)
/* Works on whole longs, so trailing bytes of an uneven size are not written. The destination may
   be one of the sources, since a word is read before it is overwritten. */
#define __TARN_CPU_OP_S(size, dst, a, b, op)                                              \
  do {                                                                                   \
    __SIZE_TYPE__ __tarn_i;                                                              \
    for (__tarn_i = 0; __tarn_i < (size) / sizeof(long); __tarn_i++)                     \
      (dst)->__bits[__tarn_i] = (a)->__bits[__tarn_i] op (b)->__bits[__tarn_i];          \
  } while (0)
#define CPU_AND_S(size, d, a, b) __TARN_CPU_OP_S(size, d, a, b, &)
#define CPU_OR_S(size, d, a, b) __TARN_CPU_OP_S(size, d, a, b, |)
#define CPU_XOR_S(size, d, a, b) __TARN_CPU_OP_S(size, d, a, b, ^)

#define CPU_SET(i, set) CPU_SET_S(i, sizeof(cpu_set_t), set)
#define CPU_CLR(i, set) CPU_CLR_S(i, sizeof(cpu_set_t), set)
#define CPU_ISSET(i, set) CPU_ISSET_S(i, sizeof(cpu_set_t), set)
#define CPU_ZERO(set) CPU_ZERO_S(sizeof(cpu_set_t), set)
#define CPU_COUNT(set) CPU_COUNT_S(sizeof(cpu_set_t), set)
#define CPU_EQUAL(a, b) CPU_EQUAL_S(sizeof(cpu_set_t), a, b)
#define CPU_AND(d, a, b) CPU_AND_S(sizeof(cpu_set_t), d, a, b)
#define CPU_OR(d, a, b) CPU_OR_S(sizeof(cpu_set_t), d, a, b)
#define CPU_XOR(d, a, b) CPU_XOR_S(sizeof(cpu_set_t), d, a, b)
/* Rounds up to whole longs: with a 64-bit long, 65 processors give (65 + 63) / 64 = 2 words, or 16
   bytes. */
#define CPU_ALLOC_SIZE(n) \
  ((((__SIZE_TYPE__)(n) + 8 * sizeof(long) - 1) / (8 * sizeof(long))) * sizeof(long))

/* Sums the set bits word by word; like the bitwise macros, it ignores bytes beyond the last whole
   long. */
static __inline int __tarn_cpu_count(__SIZE_TYPE__ __size, const cpu_set_t *__set) {
  int __n = 0;
  __SIZE_TYPE__ __i;
  for (__i = 0; __i < __size / sizeof(long); __i++) __n += __builtin_popcountl(__set->__bits[__i]);
  return __n;
}

__TARN_BEGIN_DECLS
int sched_getcpu(void) __TARN_NOTHROW;
int sched_getaffinity(pid_t, size_t, cpu_set_t *) __TARN_NOTHROW;
int sched_setaffinity(pid_t, size_t, const cpu_set_t *) __TARN_NOTHROW;
/* The second argument is the child's stack pointer, so where stacks grow down pass the high end of
   the block. */
int clone(int (*)(void *), void *, int, void *, ...) __TARN_NOTHROW;
int unshare(int) __TARN_NOTHROW;
int setns(int, int) __TARN_NOTHROW;
int __sched_cpucount(size_t, const cpu_set_t *) __TARN_NOTHROW;
__TARN_END_DECLS
#endif

#endif
