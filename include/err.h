/*
 * Declares printf-style diagnostics: the warn group returns, the err group exits with the given
 * status. Names with an x leave out the errno text.
 */
#ifndef _ERR_H
#define _ERR_H

#include <features.h>

__TARN_BEGIN_DECLS

void warn(const char *, ...) __attribute__((__format__(__printf__, 1, 2)));
/* The final 0 means the arguments can't be checked, only the format string. */
void vwarn(const char *, __builtin_va_list) __attribute__((__format__(__printf__, 1, 0)));
void warnx(const char *, ...) __attribute__((__format__(__printf__, 1, 2)));
void vwarnx(const char *, __builtin_va_list) __attribute__((__format__(__printf__, 1, 0)));
__TARN_NORETURN void err(int, const char *, ...) __attribute__((__format__(__printf__, 2, 3)));
__TARN_NORETURN void verr(int, const char *, __builtin_va_list) __attribute__((__format__(__printf__, 2, 0)));
__TARN_NORETURN void errx(int, const char *, ...) __attribute__((__format__(__printf__, 2, 3)));
__TARN_NORETURN void verrx(int, const char *, __builtin_va_list) __attribute__((__format__(__printf__, 2, 0)));

__TARN_END_DECLS

#endif
