/*
 * Declares restartable conversions that move one character at a time between multibyte text and
 * 16-bit or 32-bit code units, carrying partial characters in mbstate_t.
 */
#ifndef _UCHAR_H
#define _UCHAR_H

/* Conversions between multibyte text and UTF-16 / UTF-32 code units. */

#include <features.h>
#include <bits/mbstate.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

#if !defined(__cplusplus) || __cplusplus < 201103L
/* C++11 and later have these as keywords, so a typedef there would not compile. */
typedef __CHAR16_TYPE__ char16_t;
typedef __CHAR32_TYPE__ char32_t;
#endif

#ifndef __STDC_UTF_16__
#define __STDC_UTF_16__ 1
#endif
#ifndef __STDC_UTF_32__
#define __STDC_UTF_32__ 1
#endif

__TARN_BEGIN_DECLS
size_t mbrtoc16(char16_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t,
                mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
/* A high surrogate yields 0 bytes and waits in the state for its partner. */
size_t c16rtomb(char *__TARN_RESTRICT, char16_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
size_t mbrtoc32(char32_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t,
                mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
size_t c32rtomb(char *__TARN_RESTRICT, char32_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
