/*
 * Declares utime, which sets a file's access and modification times in whole seconds from struct
 * utimbuf.
 */
#ifndef _UTIME_H
#define _UTIME_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_TIME_T_DEFINED
#define __TARN_TIME_T_DEFINED
typedef __tarn_time_t time_t;
#endif

struct utimbuf {
  time_t actime;
  time_t modtime;
};

__TARN_BEGIN_DECLS
int utime(const char *, const struct utimbuf *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
