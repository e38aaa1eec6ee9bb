/*
 * Declares calendar time, clocks, sleeping and interval timers, with feature macros deciding how
 * much a program sees. Seconds travel as time_t, are split into struct tm by gmtime or localtime,
 * go back through mktime, and become text through strftime. The POSIX part works in struct
 * timespec and names a clock by clockid_t. Several older calls may return pointers to static
 * storage, which the _r forms replace with a caller's buffer.
 */
#ifndef _TIME_H
#define _TIME_H

#include <features.h>
#include <bits/null.h>
#include <bits/types.h>
#include <bits/timespec.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
/* Each shared typedef has its own guard macro because several headers define it, and C before C11
   rejects a repeated typedef. */
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif
#ifndef __TARN_CLOCK_T_DEFINED
#define __TARN_CLOCK_T_DEFINED
typedef __tarn_clock_t clock_t;
#endif
#ifndef __TARN_CLOCKID_T_DEFINED
#define __TARN_CLOCKID_T_DEFINED
typedef __tarn_clockid_t clockid_t;
#endif

#if defined(_POSIX_C_SOURCE)
#ifndef __TARN_TIMER_T_DEFINED
#define __TARN_TIMER_T_DEFINED
typedef __tarn_timer_t timer_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
#include <bits/locale_t.h>
#endif

/* Broken-down time.  The last two members (seconds east of UTC and the
 * zone abbreviation) carry reserved names in strict modes. */
struct tm {
  int tm_sec;
  int tm_min;
  int tm_hour;
  int tm_mday;
  /* Counts from 0 for January, unlike tm_mday, which starts at 1. */
  int tm_mon;
  /* Years since 1900, so 2024 is stored as 124. */
  int tm_year;
  int tm_wday;
  int tm_yday;
  /* Positive for daylight time, zero for standard time, negative when mktime must work it out. */
  int tm_isdst;
#if defined(_BSD_SOURCE) || (defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L)
  long tm_gmtoff;
  const char *tm_zone;
#else
  /* Same types in the same places as above, so the struct layout does not depend on the feature
     macros. */
  long __tm_gmtoff;
  const char *__tm_zone;
#endif
};

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 199309L && !defined(__TARN_ITIMERSPEC_DEFINED)
#define __TARN_ITIMERSPEC_DEFINED
struct itimerspec {
  struct timespec it_interval;
  /* Zero here disarms the timer in timer_settime, whatever the interval. */
  struct timespec it_value;
};
#endif

#define CLOCKS_PER_SEC 1000000L
#define TIME_UTC 1

#define CLOCK_REALTIME 0
#define CLOCK_MONOTONIC 1
#define CLOCK_PROCESS_CPUTIME_ID 2
#define CLOCK_THREAD_CPUTIME_ID 3
#define CLOCK_MONOTONIC_RAW 4
#define CLOCK_REALTIME_COARSE 5
#define CLOCK_MONOTONIC_COARSE 6
#define CLOCK_BOOTTIME 7
#define CLOCK_REALTIME_ALARM 8
#define CLOCK_BOOTTIME_ALARM 9
#define CLOCK_TAI 11
/* Makes the time given to clock_nanosleep or timer_settime a point on the clock instead of a
   delay. */
#define TIMER_ABSTIME 1

__TARN_BEGIN_DECLS
clock_t clock(void) __TARN_NOTHROW;
double difftime(time_t, time_t) __TARN_NOTHROW;
/* Normalises the struct it is given, so 32 January becomes 1 February; -1 is both the error result
   and a valid time. */
time_t mktime(struct tm *) __TARN_NOTHROW;
time_t time(time_t *) __TARN_NOTHROW;
char *asctime(const struct tm *) __TARN_NOTHROW;
char *ctime(const time_t *) __TARN_NOTHROW;
struct tm *gmtime(const time_t *) __TARN_NOTHROW;
struct tm *localtime(const time_t *) __TARN_NOTHROW;
/* Returns 0 when the text and its terminator do not fit, and the buffer must then not be used. */
size_t strftime(char *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT,
                const struct tm *__TARN_RESTRICT) __TARN_NOTHROW;
int timespec_get(struct timespec *, int) __TARN_NOTHROW;

#if defined(_POSIX_C_SOURCE) || (defined(__STDC_VERSION__) && __STDC_VERSION__ > 201710L)
struct tm *gmtime_r(const time_t *__TARN_RESTRICT, struct tm *__TARN_RESTRICT) __TARN_NOTHROW;
struct tm *localtime_r(const time_t *__TARN_RESTRICT, struct tm *__TARN_RESTRICT) __TARN_NOTHROW;
#endif
#if defined(_BSD_SOURCE) || (defined(__STDC_VERSION__) && __STDC_VERSION__ > 201710L)
time_t timegm(struct tm *) __TARN_NOTHROW;
#endif

#if defined(_POSIX_C_SOURCE)
extern char *tzname[2];
void tzset(void) __TARN_NOTHROW;
char *asctime_r(const struct tm *__TARN_RESTRICT, char *__TARN_RESTRICT) __TARN_NOTHROW;
char *ctime_r(const time_t *, char *) __TARN_NOTHROW;
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 199309L
struct sigevent;
int clock_gettime(clockid_t, struct timespec *) __TARN_NOTHROW;
int clock_getres(clockid_t, struct timespec *) __TARN_NOTHROW;
int clock_settime(clockid_t, const struct timespec *) __TARN_NOTHROW;
/* If a signal cuts the sleep short, the second argument receives the time left. */
int nanosleep(const struct timespec *, struct timespec *);
/* Returns the error number itself instead of setting errno. */
int clock_nanosleep(clockid_t, int, const struct timespec *, struct timespec *);
int timer_create(clockid_t, struct sigevent *__TARN_RESTRICT, timer_t *__TARN_RESTRICT) __TARN_NOTHROW;
int timer_delete(timer_t) __TARN_NOTHROW;
int timer_settime(timer_t, int, const struct itimerspec *__TARN_RESTRICT,
                  struct itimerspec *__TARN_RESTRICT) __TARN_NOTHROW;
int timer_gettime(timer_t, struct itimerspec *) __TARN_NOTHROW;
int timer_getoverrun(timer_t) __TARN_NOTHROW;
#endif
#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200112L
int clock_getcpuclockid(pid_t, clockid_t *) __TARN_NOTHROW;
#endif
#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
size_t strftime_l(char *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT,
                  const struct tm *__TARN_RESTRICT, locale_t) __TARN_NOTHROW;
#endif

#if defined(_XOPEN_SOURCE)
extern long timezone;
extern int daylight;
extern int getdate_err;
struct tm *getdate(const char *);
char *strptime(const char *__TARN_RESTRICT, const char *__TARN_RESTRICT, struct tm *__TARN_RESTRICT) __TARN_NOTHROW;
#endif

#if defined(_BSD_SOURCE)
time_t timelocal(struct tm *) __TARN_NOTHROW;
int stime(const time_t *) __TARN_NOTHROW;
#endif
__TARN_END_DECLS

#endif
