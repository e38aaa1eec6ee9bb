/*
 * Declares operations on raw memory blocks and on zero-terminated strings, plus error and signal
 * message lookup. The mem functions work on an explicit length and ignore zero bytes, while the
 * str functions stop at the terminator. Standard functions are declared in every mode, and later
 * groups appear with the POSIX, BSD or GNU macros. The pure attribute marks functions that only
 * read memory, so repeated calls can be merged if nothing is written between them.
 */
#ifndef _STRING_H
#define _STRING_H

#include <features.h>
#include <bits/null.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
#include <bits/locale_t.h>
#endif

__TARN_BEGIN_DECLS

/* Memory blocks */
void *memcpy(void *__TARN_RESTRICT, const void *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
/* Source and destination may overlap, which memcpy does not permit. */
void *memmove(void *, const void *, size_t) __TARN_NOTHROW;
void *memset(void *, int, size_t) __TARN_NOTHROW;
int memcmp(const void *, const void *, size_t) __TARN_NOTHROW __attribute__((__pure__));
void *memchr(const void *, int, size_t) __TARN_NOTHROW __attribute__((__pure__));

/* Strings */
char *strcpy(char *__TARN_RESTRICT, const char *__TARN_RESTRICT) __TARN_NOTHROW;
/* Fills the rest of the destination with zeros, but adds no terminator when the source has at
   least as many bytes as the limit: "hello" with 5 leaves none. */
char *strncpy(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
char *strcat(char *__TARN_RESTRICT, const char *__TARN_RESTRICT) __TARN_NOTHROW;
/* The limit counts bytes taken from the source, not the destination size, and a terminator is
   added on top, so up to limit + 1 bytes are written. */
char *strncat(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
int strcmp(const char *, const char *) __TARN_NOTHROW __attribute__((__pure__));
int strncmp(const char *, const char *, size_t) __TARN_NOTHROW __attribute__((__pure__));
int strcoll(const char *, const char *) __TARN_NOTHROW;
size_t strxfrm(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
char *strchr(const char *, int) __TARN_NOTHROW __attribute__((__pure__));
char *strrchr(const char *, int) __TARN_NOTHROW __attribute__((__pure__));
size_t strspn(const char *, const char *) __TARN_NOTHROW __attribute__((__pure__));
size_t strcspn(const char *, const char *) __TARN_NOTHROW __attribute__((__pure__));
char *strpbrk(const char *, const char *) __TARN_NOTHROW __attribute__((__pure__));
char *strstr(const char *, const char *) __TARN_NOTHROW __attribute__((__pure__));
/* Writes terminators into the string and remembers its place in hidden state, so two scans cannot
   be interleaved. Pass null to continue the current string. */
char *strtok(char *__TARN_RESTRICT, const char *__TARN_RESTRICT) __TARN_NOTHROW;
size_t strlen(const char *) __TARN_NOTHROW __attribute__((__pure__));
char *strerror(int) __TARN_NOTHROW;

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE) || (defined(__STDC_VERSION__) && __STDC_VERSION__ > 201710L)
void *memccpy(void *__TARN_RESTRICT, const void *__TARN_RESTRICT, int, size_t) __TARN_NOTHROW;
#endif

#if (defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L) || defined(_XOPEN_SOURCE) \
    || (defined(__STDC_VERSION__) && __STDC_VERSION__ > 201710L)
char *strdup(const char *) __TARN_NOTHROW __attribute__((__malloc__));
/* Copies at most the given number of bytes and still adds a terminator; the caller frees the
   result. */
char *strndup(const char *, size_t) __TARN_NOTHROW __attribute__((__malloc__));
#endif

#if defined(_POSIX_C_SOURCE)
/* Keeps the position in the caller's third argument, which allows nested or concurrent scans. */
char *strtok_r(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, char **__TARN_RESTRICT) __TARN_NOTHROW;
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200112L
/* The plain strerror_r is always the int-returning POSIX form; with
 * _GNU_SOURCE the name maps to the form that returns the message. */
#if defined(_GNU_SOURCE) && !defined(__TARN_LIBRARY_BUILD)
char *strerror_r(int, char *, size_t) __TARN_NOTHROW __asm__("__gnu_strerror_r");
#else
/* Returns 0 or an error number and writes the text into the buffer. The other branch returns a
   pointer that need not be the buffer, so callers must suit the form their macros select. */
int strerror_r(int, char *, size_t) __TARN_NOTHROW;
#endif
#endif
/* Declared outside the feature guards, as is the next one, so either form can be named directly in
   any mode. */
int __xpg_strerror_r(int, char *, size_t) __TARN_NOTHROW;
char *__gnu_strerror_r(int, char *, size_t) __TARN_NOTHROW;

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
/* Looks at no more than the given number of bytes, so it also works on arrays without a
   terminator, returning the limit then. */
size_t strnlen(const char *, size_t) __TARN_NOTHROW __attribute__((__pure__));
/* Returns the address of the copied terminator, so a further piece can be appended without
   rescanning. */
char *stpcpy(char *__TARN_RESTRICT, const char *__TARN_RESTRICT) __TARN_NOTHROW;
char *stpncpy(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
char *strsignal(int) __TARN_NOTHROW;
char *strerror_l(int, locale_t) __TARN_NOTHROW;
int strcoll_l(const char *, const char *, locale_t) __TARN_NOTHROW;
size_t strxfrm_l(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t, locale_t) __TARN_NOTHROW;
#endif

#if defined(_BSD_SOURCE)
/* The limit is the full destination size, and the result is the source length, so a result at or
   above the size means truncation. strlcpy of "hello" with size 4 stores "hel" and returns 5. */
size_t strlcpy(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
size_t strlcat(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
/* Advances the caller's pointer and returns empty fields: "a,,b" split on a comma gives "a", ""
   and "b", where strtok skips the empty one. */
char *strsep(char **__TARN_RESTRICT, const char *__TARN_RESTRICT) __TARN_NOTHROW;
/* Does what memset with 0 does, but the compiler may not remove it when the buffer is never read
   again. */
void explicit_bzero(void *, size_t) __TARN_NOTHROW;
void *memmem(const void *, size_t, const void *, size_t) __TARN_NOTHROW __attribute__((__pure__));
#endif

#if defined(_GNU_SOURCE)
/* Returns the address just past the last byte written, not the start as memcpy does. */
void *mempcpy(void *__TARN_RESTRICT, const void *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
void *memrchr(const void *, int, size_t) __TARN_NOTHROW __attribute__((__pure__));
/* Has no length limit, so the byte must be known to be present. */
void *rawmemchr(const void *, int) __TARN_NOTHROW __attribute__((__pure__));
/* Returns the address of the terminator instead of null when the character is absent. */
char *strchrnul(const char *, int) __TARN_NOTHROW __attribute__((__pure__));
char *strcasestr(const char *, const char *) __TARN_NOTHROW __attribute__((__pure__));
/* Compares runs of digits by value, so "file9" sorts before "file10". */
int strverscmp(const char *, const char *) __TARN_NOTHROW __attribute__((__pure__));
#endif

__TARN_END_DECLS

#if defined(_BSD_SOURCE)
#include <strings.h>
#endif

#endif
