/*
 * Time as whole seconds plus nanoseconds, for headers that need only this.
 */
#ifndef __TARN_BITS_TIMESPEC_H
#define __TARN_BITS_TIMESPEC_H
#include <bits/types.h>
struct timespec { __tarn_time_t tv_sec; long tv_nsec; };
#endif
