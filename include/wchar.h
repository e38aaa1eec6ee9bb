/*
 * Declares wide-character counterparts of the string, number, stream and time-formatting
 * functions, plus the restartable conversions that link wide text to multibyte text. Sizes for
 * wide buffers count wchar_t units, not bytes. Conversion functions keep a partly read character
 * in an mbstate_t, which the caller zeroes before a new sequence. Feature macros add the
 * POSIX.1-2008, X/Open and GNU sets.
 */
#ifndef _WCHAR_H
#define _WCHAR_H

#include <features.h>
#include <bits/null.h>
#include <bits/wchar_t.h>
#include <bits/wint.h>
#include <bits/mbstate.h>
#include <bits/file.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
#include <bits/locale_t.h>
#endif

#ifndef WCHAR_MIN
/* Written as -1 - 0x7fffffff because 0x80000000 would be an unsigned constant; the result is
   -2147483648 and stays usable in #if. */
#define WCHAR_MIN (-1 - 0x7fffffff)
#define WCHAR_MAX 0x7fffffff
#endif

__TARN_BEGIN_DECLS

/* ---- Wide strings and blocks ---- */
wchar_t *wcscpy(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT) __TARN_NOTHROW;
/* Pads with nulls up to the count, and leaves no terminator when the source is that long or
   longer. */
wchar_t *wcsncpy(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
wchar_t *wcscat(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT) __TARN_NOTHROW;
/* Always adds a terminator, so the buffer needs room for the count plus one beyond the existing
   text. */
wchar_t *wcsncat(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
int wcscmp(const wchar_t *, const wchar_t *) __TARN_NOTHROW __attribute__((__pure__));
int wcsncmp(const wchar_t *, const wchar_t *, size_t) __TARN_NOTHROW __attribute__((__pure__));
int wcscoll(const wchar_t *, const wchar_t *) __TARN_NOTHROW;
/* Returns the length the full result needs without the terminator; if that is not below the size,
   the buffer content is unusable. */
size_t wcsxfrm(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
wchar_t *wcschr(const wchar_t *, wchar_t) __TARN_NOTHROW __attribute__((__pure__));
wchar_t *wcsrchr(const wchar_t *, wchar_t) __TARN_NOTHROW __attribute__((__pure__));
size_t wcscspn(const wchar_t *, const wchar_t *) __TARN_NOTHROW __attribute__((__pure__));
size_t wcsspn(const wchar_t *, const wchar_t *) __TARN_NOTHROW __attribute__((__pure__));
wchar_t *wcspbrk(const wchar_t *, const wchar_t *) __TARN_NOTHROW __attribute__((__pure__));
wchar_t *wcsstr(const wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT) __TARN_NOTHROW __attribute__((__pure__));
/* Takes the saved position as a third argument, unlike strtok, so scans can be nested. It
   overwrites delimiters in the first argument. */
wchar_t *wcstok(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, wchar_t **__TARN_RESTRICT) __TARN_NOTHROW;
size_t wcslen(const wchar_t *) __TARN_NOTHROW __attribute__((__pure__));
wchar_t *wmemchr(const wchar_t *, wchar_t, size_t) __TARN_NOTHROW __attribute__((__pure__));
int wmemcmp(const wchar_t *, const wchar_t *, size_t) __TARN_NOTHROW __attribute__((__pure__));
wchar_t *wmemcpy(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
/* Source and destination may overlap, hence no __TARN_RESTRICT, unlike wmemcpy. */
wchar_t *wmemmove(wchar_t *, const wchar_t *, size_t) __TARN_NOTHROW;
wchar_t *wmemset(wchar_t *, wchar_t, size_t) __TARN_NOTHROW;

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
wchar_t *wcpcpy(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT) __TARN_NOTHROW;
wchar_t *wcpncpy(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
size_t wcsnlen(const wchar_t *, size_t) __TARN_NOTHROW __attribute__((__pure__));
/* The result is allocated and must be freed by the caller; null means out of memory. */
wchar_t *wcsdup(const wchar_t *) __TARN_NOTHROW __attribute__((__malloc__));
int wcscasecmp(const wchar_t *, const wchar_t *) __TARN_NOTHROW;
int wcsncasecmp(const wchar_t *, const wchar_t *, size_t) __TARN_NOTHROW;
int wcscasecmp_l(const wchar_t *, const wchar_t *, locale_t) __TARN_NOTHROW;
int wcsncasecmp_l(const wchar_t *, const wchar_t *, size_t, locale_t) __TARN_NOTHROW;
int wcscoll_l(const wchar_t *, const wchar_t *, locale_t) __TARN_NOTHROW;
size_t wcsxfrm_l(wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, size_t, locale_t) __TARN_NOTHROW;
#endif

#if defined(_XOPEN_SOURCE)
/* ---- Terminal column widths ---- */
int wcwidth(wchar_t) __TARN_NOTHROW;
int wcswidth(const wchar_t *, size_t) __TARN_NOTHROW;
wchar_t *wcswcs(const wchar_t *, const wchar_t *) __TARN_NOTHROW;
#endif

/* ---- Multibyte conversion ---- */
wint_t btowc(int) __TARN_NOTHROW;
/* Returns EOF unless the character is a single byte in the initial shift state. */
int wctob(wint_t) __TARN_NOTHROW;
int mbsinit(const mbstate_t *) __TARN_NOTHROW;
/* (size_t)-1 is an invalid sequence and (size_t)-2 an incomplete one; both are huge unsigned
   values, so test for them before adding the result to a pointer. 0 means a null character was
   read. */
size_t mbrtowc(wchar_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
size_t mbrlen(const char *__TARN_RESTRICT, size_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
size_t wcrtomb(char *__TARN_RESTRICT, wchar_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
/* Advances the source pointer past what was converted and sets it to null once the terminator is
   reached. With a null destination it only counts and leaves the pointer alone. */
size_t mbsrtowcs(wchar_t *__TARN_RESTRICT, const char **__TARN_RESTRICT, size_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
size_t wcsrtombs(char *__TARN_RESTRICT, const wchar_t **__TARN_RESTRICT, size_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
/* The first size limits source bytes, the second limits wide characters stored. */
size_t mbsnrtowcs(wchar_t *__TARN_RESTRICT, const char **__TARN_RESTRICT, size_t, size_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
size_t wcsnrtombs(char *__TARN_RESTRICT, const wchar_t **__TARN_RESTRICT, size_t, size_t, mbstate_t *__TARN_RESTRICT) __TARN_NOTHROW;
#endif

/* ---- Numbers ---- */
long wcstol(const wchar_t *__TARN_RESTRICT, wchar_t **__TARN_RESTRICT, int) __TARN_NOTHROW;
long long wcstoll(const wchar_t *__TARN_RESTRICT, wchar_t **__TARN_RESTRICT, int) __TARN_NOTHROW;
unsigned long wcstoul(const wchar_t *__TARN_RESTRICT, wchar_t **__TARN_RESTRICT, int) __TARN_NOTHROW;
unsigned long long wcstoull(const wchar_t *__TARN_RESTRICT, wchar_t **__TARN_RESTRICT, int) __TARN_NOTHROW;
float wcstof(const wchar_t *__TARN_RESTRICT, wchar_t **__TARN_RESTRICT) __TARN_NOTHROW;
double wcstod(const wchar_t *__TARN_RESTRICT, wchar_t **__TARN_RESTRICT) __TARN_NOTHROW;
long double wcstold(const wchar_t *__TARN_RESTRICT, wchar_t **__TARN_RESTRICT) __TARN_NOTHROW;

/* ---- Wide-character streams ---- */
int fwide(FILE *, int) __TARN_NOTHROW;
wint_t fgetwc(FILE *) __TARN_NOTHROW;
wint_t getwc(FILE *) __TARN_NOTHROW;
wint_t getwchar(void) __TARN_NOTHROW;
wchar_t *fgetws(wchar_t *__TARN_RESTRICT, int, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
wint_t fputwc(wchar_t, FILE *) __TARN_NOTHROW;
wint_t putwc(wchar_t, FILE *) __TARN_NOTHROW;
wint_t putwchar(wchar_t) __TARN_NOTHROW;
int fputws(const wchar_t *__TARN_RESTRICT, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
wint_t ungetwc(wint_t, FILE *) __TARN_NOTHROW;
int fwprintf(FILE *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int wprintf(const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
/* Returns a negative value when the text does not fit, unlike snprintf, which returns the length
   needed. */
int swprintf(wchar_t *__TARN_RESTRICT, size_t, const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
/* Uses the compiler's own va_list type, so stdarg.h need not be included here. */
int vfwprintf(FILE *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int vwprintf(const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int vswprintf(wchar_t *__TARN_RESTRICT, size_t, const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int fwscanf(FILE *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int wscanf(const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int swscanf(const wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int vfwscanf(FILE *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int vwscanf(const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int vswscanf(const wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
/* The __isoc99_ names are the symbols glibc headers redirect the scanf family to in C99 mode, so
   objects built against those headers refer to them. */
int __isoc99_fwscanf(FILE *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int __isoc99_wscanf(const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int __isoc99_swscanf(const wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int __isoc99_vfwscanf(FILE *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int __isoc99_vwscanf(const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int __isoc99_vswscanf(const wchar_t *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
FILE *open_wmemstream(wchar_t **, size_t *) __TARN_NOTHROW;
#endif
#if defined(_GNU_SOURCE)
/* The _unlocked forms skip the stream lock, so the caller must hold it through flockfile or own
   the stream alone. */
wint_t fgetwc_unlocked(FILE *) __TARN_NOTHROW;
wint_t getwc_unlocked(FILE *) __TARN_NOTHROW;
wint_t getwchar_unlocked(void) __TARN_NOTHROW;
wchar_t *fgetws_unlocked(wchar_t *__TARN_RESTRICT, int, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
wint_t fputwc_unlocked(wchar_t, FILE *) __TARN_NOTHROW;
wint_t putwc_unlocked(wchar_t, FILE *) __TARN_NOTHROW;
wint_t putwchar_unlocked(wchar_t) __TARN_NOTHROW;
int fputws_unlocked(const wchar_t *__TARN_RESTRICT, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
#endif

/* ---- Time formatting ---- */
struct tm;
/* Returns 0 when the result does not fit; the size counts wide characters. */
size_t wcsftime(wchar_t *__TARN_RESTRICT, size_t, const wchar_t *__TARN_RESTRICT,
                const struct tm *__TARN_RESTRICT) __TARN_NOTHROW;
#if defined(_GNU_SOURCE)
size_t wcsftime_l(wchar_t *__TARN_RESTRICT, size_t, const wchar_t *__TARN_RESTRICT,
                  const struct tm *__TARN_RESTRICT, locale_t) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
