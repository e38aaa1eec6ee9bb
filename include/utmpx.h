/*
 * Declares the POSIX form of the login-record interface, with GNU extras that name another file or
 * convert to and from struct utmp.
 */
#ifndef _UTMPX_H
#define _UTMPX_H

#include <features.h>
#include <bits/utmp.h>

/* tarn keeps no login records: the reading functions find none and the
 * writing functions fail. */

struct utmpx {
  /* Same field macro as struct utmp, which keeps the two layouts alike. */
  __TARN_UTMP_FIELDS
};

#if defined(_GNU_SOURCE)
/* Declared at file scope, since a struct first named inside a prototype would be a different type. */
struct utmp;
#endif

__TARN_BEGIN_DECLS

void setutxent(void) __TARN_NOTHROW;
void endutxent(void) __TARN_NOTHROW;
struct utmpx *getutxent(void) __TARN_NOTHROW;
struct utmpx *getutxid(const struct utmpx *) __TARN_NOTHROW;
struct utmpx *getutxline(const struct utmpx *) __TARN_NOTHROW;
struct utmpx *pututxline(const struct utmpx *) __TARN_NOTHROW;
#if defined(_GNU_SOURCE)
int utmpxname(const char *) __TARN_NOTHROW;
void updwtmpx(const char *, const struct utmpx *) __TARN_NOTHROW;
void getutmp(const struct utmpx *, struct utmp *) __TARN_NOTHROW;
void getutmpx(const struct utmp *, struct utmpx *) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
