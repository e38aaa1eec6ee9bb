/*
 * Declares ftime and its record, which holds whole seconds with the milliseconds kept apart.
 */
#ifndef _SYS_TIMEB_H
#define _SYS_TIMEB_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif

struct timeb {
  time_t time;
  unsigned short millitm;
  short timezone;
  short dstflag;
};

__TARN_BEGIN_DECLS
int ftime(struct timeb *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
