/*
 * Declares byte, bit-search and case-insensitive string functions, with feature macros deciding
 * which groups a program sees. The legacy BSD group disappears under strict POSIX 2008 unless
 * _XOPEN_SOURCE or _BSD_SOURCE asks for it, while the locale_t variants appear from that same
 * level on.
 */
#ifndef _STRINGS_H
#define _STRINGS_H

#include <features.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
#include <bits/locale_t.h>
#endif

__TARN_BEGIN_DECLS

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE) || !defined(_POSIX_C_SOURCE) || _POSIX_C_SOURCE < 200809L
/* Legacy BSD names, withdrawn from POSIX in 2008. */
int bcmp(const void *, const void *, size_t) __TARN_NOTHROW __attribute__((__pure__));
/* Source comes first here, the reverse of memcpy, and the regions may overlap. */
void bcopy(const void *, void *, size_t) __TARN_NOTHROW;
void bzero(void *, size_t) __TARN_NOTHROW;
char *index(const char *, int) __TARN_NOTHROW __attribute__((__pure__));
char *rindex(const char *, int) __TARN_NOTHROW __attribute__((__pure__));
#endif

/* Positions count from 1 and zero means no bit is set: ffs(8) is 4, ffs(0) is 0. */
int ffs(int) __TARN_NOTHROW __attribute__((__const__));
#if defined(_BSD_SOURCE) || (defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE > 200809L)
int ffsl(long) __TARN_NOTHROW __attribute__((__const__));
int ffsll(long long) __TARN_NOTHROW __attribute__((__const__));
#endif

int strcasecmp(const char *, const char *) __TARN_NOTHROW __attribute__((__pure__));
int strncasecmp(const char *, const char *, size_t) __TARN_NOTHROW __attribute__((__pure__));

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
int strcasecmp_l(const char *, const char *, locale_t) __TARN_NOTHROW;
int strncasecmp_l(const char *, const char *, size_t, locale_t) __TARN_NOTHROW;
#endif
/* Declared at file scope so that both prototypes below share one type; otherwise the tag would be
   local to each prototype. */
struct __locale_struct;
int __strcasecmp_l(const char *, const char *, struct __locale_struct *) __TARN_NOTHROW;
int __strncasecmp_l(const char *, const char *, size_t, struct __locale_struct *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
