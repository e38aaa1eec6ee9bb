/*
 * Declares the calls for resource limits, usage accounting and scheduling priority, with the
 * selectors and records they share. An RLIMIT_ number picks the limit that an rlimit record
 * describes, a RUSAGE_ value picks whose usage fills an rusage, and a PRIO_ value decides how the
 * id_t argument is read. Feature macros gate the extensions.
 */
#ifndef _SYS_RESOURCE_H
#define _SYS_RESOURCE_H

#include <features.h>
#include <bits/types.h>
#include <bits/timeval.h>

#ifndef __TARN_ID_T_DEFINED
#define __TARN_ID_T_DEFINED
typedef __tarn_id_t id_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif

typedef unsigned long rlim_t;

/* All bits set, the largest rlim_t, so an ordinary comparison ranks it above every finite limit. */
#define RLIM_INFINITY (~0UL)
#define RLIM_SAVED_MAX RLIM_INFINITY
#define RLIM_SAVED_CUR RLIM_INFINITY

#define RLIMIT_CPU 0
#define RLIMIT_FSIZE 1
#define RLIMIT_DATA 2
#define RLIMIT_STACK 3
#define RLIMIT_CORE 4
#define RLIMIT_RSS 5
#define RLIMIT_NPROC 6
#define RLIMIT_NOFILE 7
#define RLIMIT_MEMLOCK 8
#define RLIMIT_AS 9
#define RLIMIT_LOCKS 10
#define RLIMIT_SIGPENDING 11
#define RLIMIT_MSGQUEUE 12
#define RLIMIT_NICE 13
#define RLIMIT_RTPRIO 14
#define RLIMIT_RTTIME 15
/* One more than the highest resource number, so it can size an array indexed by RLIMIT_ values. */
#define RLIMIT_NLIMITS 16
#define RLIM_NLIMITS 16
#if defined(_BSD_SOURCE)
#define RLIMIT_OFILE RLIMIT_NOFILE
#endif

#define RUSAGE_SELF 0
#define RUSAGE_CHILDREN (-1)
#if defined(_GNU_SOURCE)
#define RUSAGE_THREAD 1
#endif

#define PRIO_MIN (-20)
#define PRIO_MAX 20
#define PRIO_PROCESS 0
#define PRIO_PGRP 1
#define PRIO_USER 2

struct rlimit {
  /* The soft limit, which is enforced; it may not exceed rlim_max. */
  rlim_t rlim_cur;
  rlim_t rlim_max;
};

struct rusage {
  struct timeval ru_utime;
  struct timeval ru_stime;
  /* Kilobytes on Linux, not bytes or pages. */
  long ru_maxrss;
  long ru_ixrss;
  long ru_idrss;
  long ru_isrss;
  long ru_minflt;
  long ru_majflt;
  long ru_nswap;
  long ru_inblock;
  long ru_oublock;
  long ru_msgsnd;
  long ru_msgrcv;
  long ru_nsignals;
  long ru_nvcsw;
  long ru_nivcsw;
};

__TARN_BEGIN_DECLS
int getrlimit(int, struct rlimit *) __TARN_NOTHROW;
int setrlimit(int, const struct rlimit *) __TARN_NOTHROW;
int getrusage(int, struct rusage *) __TARN_NOTHROW;
/* A result of -1 can be a real priority, so callers clear errno first and check it afterwards. */
int getpriority(int, id_t) __TARN_NOTHROW;
int setpriority(int, id_t, int) __TARN_NOTHROW;
#if defined(_GNU_SOURCE)
int prlimit(pid_t, int, const struct rlimit *, struct rlimit *) __TARN_NOTHROW;
#endif
__TARN_END_DECLS

#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
#define rlimit64 rlimit
#define rlim64_t rlim_t
#define getrlimit64 getrlimit
#define setrlimit64 setrlimit
#define prlimit64 prlimit
#endif

#endif
