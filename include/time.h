#ifndef _TIME_H
#define _TIME_H

#include <features.h>
#include <bits/null.h>
#include <bits/types.h>
#include <bits/timespec.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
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
#define TIMER_ABSTIME 1

__TARN_BEGIN_DECLS
time_t time(time_t *) __TARN_NOTHROW;
int timespec_get(struct timespec *, int) __TARN_NOTHROW;
#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 199309L
int clock_gettime(clockid_t, struct timespec *) __TARN_NOTHROW;
int clock_getres(clockid_t, struct timespec *) __TARN_NOTHROW;
int nanosleep(const struct timespec *, struct timespec *);
int clock_nanosleep(clockid_t, int, const struct timespec *, struct timespec *);
#endif
__TARN_END_DECLS

#endif
