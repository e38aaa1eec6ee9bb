/*
 * Declares timers that are read and polled through a file descriptor.
 */
#ifndef _SYS_TIMERFD_H
#define _SYS_TIMERFD_H

#include <features.h>
#include <bits/types.h>
#include <bits/timespec.h>

#ifndef __TARN_CLOCKID_T_DEFINED
#define __TARN_CLOCKID_T_DEFINED
typedef __tarn_clockid_t clockid_t;
#endif

#ifndef __TARN_ITIMERSPEC_DEFINED
#define __TARN_ITIMERSPEC_DEFINED
/* The guard lets another header supply the same struct, since C before C23 rejects a second
   definition. */
struct itimerspec {
  struct timespec it_interval;
  struct timespec it_value;
};
#endif

#define TFD_NONBLOCK 04000
#define TFD_CLOEXEC 02000000
/* A flag for timerfd_settime, whereas the two above go to timerfd_create. */
#define TFD_TIMER_ABSTIME 1
#define TFD_TIMER_CANCEL_ON_SET 2

__TARN_BEGIN_DECLS
int timerfd_create(clockid_t, int) __TARN_NOTHROW;
int timerfd_settime(int, int, const struct itimerspec *, struct itimerspec *) __TARN_NOTHROW;
int timerfd_gettime(int, struct itimerspec *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
