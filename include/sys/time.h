/*
 * Declares microsecond clocks, interval timers and file time setters, with BSD macros for timeval
 * arithmetic.
 */
#ifndef _SYS_TIME_H
#define _SYS_TIME_H

#include <features.h>
#include <bits/types.h>
#include <bits/timeval.h>
#include <sys/select.h>

#define ITIMER_REAL    0
#define ITIMER_VIRTUAL 1
#define ITIMER_PROF    2

struct itimerval {
  struct timeval it_interval;
  /* Time to the next expiry; zero disarms the timer. it_interval reloads it afterwards, and a zero
     interval makes it fire once. */
  struct timeval it_value;
};

#if defined(_BSD_SOURCE)
struct timezone {
  int tz_minuteswest;
  int tz_dsttime;
};
#define timerisset(t) ((t)->tv_sec || (t)->tv_usec)
#define timerclear(t) ((t)->tv_sec = (t)->tv_usec = 0)
/* Microseconds decide only when the seconds are equal. The arguments are evaluated more than once,
   so they must have no side effects. */
#define timercmp(a, b, op) ((a)->tv_sec == (b)->tv_sec ? \
  (a)->tv_usec op (b)->tv_usec : (a)->tv_sec op (b)->tv_sec)
/* One carry is enough because both inputs hold less than 1000000 microseconds: 1.7 s + 2.6 s gives
   3 s and 1300000, then 4 s and 300000. */
#define timeradd(a, b, r) do { (r)->tv_sec = (a)->tv_sec + (b)->tv_sec; \
  (r)->tv_usec = (a)->tv_usec + (b)->tv_usec; \
  if ((r)->tv_usec >= 1000000) { (r)->tv_sec++; (r)->tv_usec -= 1000000; } } while (0)
/* Borrows a second when the microseconds go negative: 3.2 s - 1.5 s gives 2 s and -300000, then 1
   s and 700000. */
#define timersub(a, b, r) do { (r)->tv_sec = (a)->tv_sec - (b)->tv_sec; \
  (r)->tv_usec = (a)->tv_usec - (b)->tv_usec; \
  if ((r)->tv_usec < 0) { (r)->tv_sec--; (r)->tv_usec += 1000000; } } while (0)
#define TIMEVAL_TO_TIMESPEC(tv, ts) do { (ts)->tv_sec = (tv)->tv_sec; \
  (ts)->tv_nsec = (tv)->tv_usec * 1000; } while (0)
/* The division drops the part below a microsecond: 1999 ns becomes 1. */
#define TIMESPEC_TO_TIMEVAL(tv, ts) do { (tv)->tv_sec = (ts)->tv_sec; \
  (tv)->tv_usec = (ts)->tv_nsec / 1000; } while (0)
#endif

__TARN_BEGIN_DECLS
int getitimer(int, struct itimerval *) __TARN_NOTHROW;
int setitimer(int, const struct itimerval *__TARN_RESTRICT, struct itimerval *__TARN_RESTRICT) __TARN_NOTHROW;
int gettimeofday(struct timeval *__TARN_RESTRICT, void *__TARN_RESTRICT) __TARN_NOTHROW;
int utimes(const char *, const struct timeval[2]) __TARN_NOTHROW;
#if defined(_BSD_SOURCE)
int futimes(int, const struct timeval[2]) __TARN_NOTHROW;
int lutimes(const char *, const struct timeval[2]) __TARN_NOTHROW;
int futimesat(int, const char *, const struct timeval[2]) __TARN_NOTHROW;
int settimeofday(const struct timeval *, const struct timezone *) __TARN_NOTHROW;
int adjtime(const struct timeval *, struct timeval *) __TARN_NOTHROW;
#endif
__TARN_END_DECLS

#endif
