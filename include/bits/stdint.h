/*
 * Fixed-width integer names for LP64 targets, where long supplies the 64-bit pair.
 */
#ifndef __TARN_BITS_STDINT_H
#define __TARN_BITS_STDINT_H
typedef signed char int8_t;
typedef short int16_t;
typedef int int32_t;
typedef long int64_t;
typedef unsigned char uint8_t;
typedef unsigned short uint16_t;
typedef unsigned int uint32_t;
typedef unsigned long uint64_t;
#endif
