/*
 * Time as whole seconds plus microseconds, for headers that need only this.
 */
#ifndef __TARN_BITS_TIMEVAL_H
#define __TARN_BITS_TIMEVAL_H
#include <bits/types.h>
struct timeval { __tarn_time_t tv_sec; __tarn_suseconds_t tv_usec; };
#endif
