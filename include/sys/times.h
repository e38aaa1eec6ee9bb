/*
 * Declares times and its record of processor time, in clock ticks, for a process and its
 * waited-for children.
 */
#ifndef _SYS_TIMES_H
#define _SYS_TIMES_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_CLOCK_T_DEFINED
#define __TARN_CLOCK_T_DEFINED
typedef __tarn_clock_t clock_t;
#endif

struct tms {
  clock_t tms_utime;
  clock_t tms_stime;
  clock_t tms_cutime;
  clock_t tms_cstime;
};

__TARN_BEGIN_DECLS
clock_t times(struct tms *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
