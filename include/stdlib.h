/*
 * Declares the general utilities: allocation, process exit, number parsing, sorting, random
 * numbers, multibyte conversion and the environment. ISO C functions come first and stay visible
 * in every mode, apart from a few tied to newer standards, and POSIX, XOPEN, BSD and GNU groups
 * follow behind their feature macros. Several families share hidden state inside the library, such
 * as the rand seed, the environment and the list of exit handlers, so calls within a family affect
 * one another.
 */
#ifndef _STDLIB_H
#define _STDLIB_H

#include <features.h>
#include <bits/null.h>
#if defined(_GNU_SOURCE)
#include <bits/locale_t.h>
#endif

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#if !defined(__cplusplus) && !defined(__TARN_WCHAR_T_DEFINED)
#define __TARN_WCHAR_T_DEFINED
typedef __WCHAR_TYPE__ wchar_t;
#endif

typedef struct { int quot, rem; } div_t;
typedef struct { long quot, rem; } ldiv_t;
typedef struct { long long quot, rem; } lldiv_t;

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX 0x7fffffff
/* The value depends on the current locale, so this is a function call and cannot size a static
   array; MB_LEN_MAX is the constant upper bound. */
#define MB_CUR_MAX (__ctype_get_mb_cur_max())

__TARN_BEGIN_DECLS

size_t __ctype_get_mb_cur_max(void) __TARN_NOTHROW;

/* Allocation */
void *malloc(size_t) __TARN_NOTHROW __attribute__((__malloc__));
void *calloc(size_t, size_t) __TARN_NOTHROW __attribute__((__malloc__));
/* The block may move, so the old pointer is dead after success. On failure the result is null and
   the old block is still allocated, so the result should not overwrite the only copy of the
   pointer. */
void *realloc(void *, size_t) __TARN_NOTHROW;
void free(void *) __TARN_NOTHROW;
#if (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L) || defined(_ISOC11_SOURCE) || defined(_POSIX_C_SOURCE) || defined(__cplusplus)
void *aligned_alloc(size_t, size_t) __TARN_NOTHROW;
#endif
#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200112L
/* Returns an error number and delivers the block through the first argument. The alignment must be
   a power of two and a multiple of sizeof(void *), so 8 is valid on a 64-bit target and 4 is not. */
int posix_memalign(void **, size_t, size_t) __TARN_NOTHROW;
#endif
#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
void *valloc(size_t) __TARN_NOTHROW;
void *memalign(size_t, size_t) __TARN_NOTHROW;
/* Fails with null when the product of count and size overflows, where realloc(p, n * size) would
   receive the wrapped, smaller number. */
void *reallocarray(void *, size_t, size_t) __TARN_NOTHROW;
#endif
#if defined(__STDC_VERSION__) && __STDC_VERSION__ > 201710L
/* The size must be the one originally requested for the block; free_aligned_sized needs the
   original alignment too. */
void free_sized(void *, size_t) __TARN_NOTHROW;
void free_aligned_sized(void *, size_t, size_t) __TARN_NOTHROW;
#endif

/* Process control */
__TARN_NORETURN void abort(void) __TARN_NOTHROW;
/* Handlers run in reverse order of registration when exit is called or main returns. */
int atexit(void (*)(void)) __TARN_NOTHROW;
__TARN_NORETURN void exit(int);
/* Ends the process without running atexit or at_quick_exit handlers. */
__TARN_NORETURN void _Exit(int) __TARN_NOTHROW;
#if (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L) || defined(__cplusplus) || defined(_BSD_SOURCE)
int at_quick_exit(void (*)(void)) __TARN_NOTHROW;
/* Runs the at_quick_exit handlers but not the atexit ones, then ends as _Exit does. */
__TARN_NORETURN void quick_exit(int);
#endif
char *getenv(const char *) __TARN_NOTHROW;
int system(const char *);

/* Numeric conversion */
int atoi(const char *) __TARN_NOTHROW;
long atol(const char *) __TARN_NOTHROW;
long long atoll(const char *) __TARN_NOTHROW;
double atof(const char *) __TARN_NOTHROW;
double strtod(const char *__TARN_RESTRICT, char **__TARN_RESTRICT) __TARN_NOTHROW;
float strtof(const char *__TARN_RESTRICT, char **__TARN_RESTRICT) __TARN_NOTHROW;
long double strtold(const char *__TARN_RESTRICT, char **__TARN_RESTRICT) __TARN_NOTHROW;
/* The second argument, if not null, receives the first unparsed position, which equals the start
   when no digits were found. Base 0 reads the prefix, so "0x1f" gives 31 and "010" gives 8.
   Overflow returns the nearest limit with errno set to ERANGE, so clear errno first. */
long strtol(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, int) __TARN_NOTHROW;
unsigned long strtoul(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, int) __TARN_NOTHROW;
long long strtoll(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, int) __TARN_NOTHROW;
unsigned long long strtoull(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, int) __TARN_NOTHROW;
/* Entry points that older compiled code links against. */
long __strtol_internal(const char *, char **, int, int) __TARN_NOTHROW;
unsigned long __strtoul_internal(const char *, char **, int, int) __TARN_NOTHROW;
long long __strtoll_internal(const char *, char **, int, int) __TARN_NOTHROW;
unsigned long long __strtoull_internal(const char *, char **, int, int) __TARN_NOTHROW;
float __strtof_internal(const char *, char **, int) __TARN_NOTHROW;
double __strtod_internal(const char *, char **, int) __TARN_NOTHROW;
long double __strtold_internal(const char *, char **, int) __TARN_NOTHROW;

/* Integer arithmetic */
int abs(int) __TARN_NOTHROW __attribute__((__const__));
/* The const attribute lets the compiler merge or drop repeated calls, which holds because the
   result depends on the argument alone. */
long labs(long) __TARN_NOTHROW __attribute__((__const__));
long long llabs(long long) __TARN_NOTHROW __attribute__((__const__));
div_t div(int, int) __TARN_NOTHROW;
ldiv_t ldiv(long, long) __TARN_NOTHROW;
lldiv_t lldiv(long long, long long) __TARN_NOTHROW;

/* Random numbers */
int rand(void) __TARN_NOTHROW;
void srand(unsigned) __TARN_NOTHROW;

/* Sorting and searching */
void qsort(void *, size_t, size_t, int (*)(const void *, const void *));
/* The array must already be ordered by the same comparison, and the key is passed as its first
   argument. Like qsort, it has no __TARN_NOTHROW, since it runs a caller's function that might
   throw in C++. */
void *bsearch(const void *, const void *, size_t, size_t, int (*)(const void *, const void *));

/* Multibyte */
int mblen(const char *, size_t) __TARN_NOTHROW;
int mbtowc(wchar_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
int wctomb(char *, wchar_t) __TARN_NOTHROW;
size_t mbstowcs(wchar_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, size_t) __TARN_NOTHROW;
size_t wcstombs(char *__TARN_RESTRICT, const wchar_t *__TARN_RESTRICT, size_t) __TARN_NOTHROW;

#if defined(_POSIX_C_SOURCE)
int setenv(const char *, const char *, int) __TARN_NOTHROW;
int unsetenv(const char *) __TARN_NOTHROW;
int rand_r(unsigned *) __TARN_NOTHROW;
/* Replaces the trailing XXXXXX in place, so the template must be a writable array and not a string
   literal. The descriptor returned is already open on the new file. */
int mkstemp(char *);
char *mkdtemp(char *);
int posix_openpt(int);
int grantpt(int) __TARN_NOTHROW;
int unlockpt(int) __TARN_NOTHROW;
char *ptsname(int) __TARN_NOTHROW;
/* With a null second argument the result is allocated and the caller frees it. */
char *realpath(const char *__TARN_RESTRICT, char *__TARN_RESTRICT) __TARN_NOTHROW;
int getsubopt(char **, char *const *, char **) __TARN_NOTHROW;
#endif

#if defined(_XOPEN_SOURCE)
/* The string itself becomes part of the environment instead of a copy, so it must outlive its use
   there; setenv copies. */
int putenv(char *) __TARN_NOTHROW;
long random(void) __TARN_NOTHROW;
void srandom(unsigned) __TARN_NOTHROW;
char *initstate(unsigned, char *, size_t) __TARN_NOTHROW;
char *setstate(char *) __TARN_NOTHROW;
double drand48(void) __TARN_NOTHROW;
/* The caller holds the 48-bit state in three 16-bit words, whereas drand48, lrand48 and mrand48
   share one hidden state. */
double erand48(unsigned short [3]) __TARN_NOTHROW;
long lrand48(void) __TARN_NOTHROW;
long nrand48(unsigned short [3]) __TARN_NOTHROW;
long mrand48(void) __TARN_NOTHROW;
long jrand48(unsigned short [3]) __TARN_NOTHROW;
void srand48(long) __TARN_NOTHROW;
unsigned short *seed48(unsigned short [3]) __TARN_NOTHROW;
/* Seven words: three for the state, three for the multiplier and one for the addend. */
void lcong48(unsigned short [7]) __TARN_NOTHROW;
long a64l(const char *) __TARN_NOTHROW;
char *l64a(long) __TARN_NOTHROW;
void setkey(const char *) __TARN_NOTHROW;
char *ecvt(double, int, int *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
char *fcvt(double, int, int *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;
char *gcvt(double, int, char *) __TARN_NOTHROW;
#endif

#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
int clearenv(void) __TARN_NOTHROW;
int mkostemp(char *, int);
int mkstemps(char *, int);
int mkostemps(char *, int, int);
char *mktemp(char *) __TARN_NOTHROW;
int getloadavg(double *, int) __TARN_NOTHROW;
/* The final argument is handed to every comparison as its third parameter, which avoids a global
   for context. */
void qsort_r(void *, size_t, size_t, int (*)(const void *, const void *, void *), void *);
#ifndef WEXITSTATUS
/* WEXITSTATUS is tested on behalf of the whole group, so these yield to another header that has
   already defined it. */
#define WNOHANG    1
#define WUNTRACED  2
/* The exit code sits in bits 8 to 15: status 0x0300 gives 3. */
#define WEXITSTATUS(s) (((s) & 0xff00) >> 8)
#define WTERMSIG(s) ((s) & 0x7f)
#define WSTOPSIG(s) WEXITSTATUS(s)
#define WIFEXITED(s) (!WTERMSIG(s))
/* The multiplication copies the low 16 bits upward, and the shift and cast then swap the two
   bytes. Status 0x137f becomes 0x7f13, above 0x7f00, so it counts as stopped; an exit with code 3
   is 0x0300 and becomes 0x0003, which does not. */
#define WIFSTOPPED(s) ((short)((((s) & 0xffff) * 0x10001U) >> 8) > 0x7f00)
/* The unsigned subtraction makes 0 wrap to a huge value, so a normal exit with code 0 fails the
   test. Status 9 gives 8 and passes, while 0x0300 gives 0x2ff and fails. */
#define WIFSIGNALED(s) (((s) & 0xffff) - 1U < 0xffu)
#endif
#endif

#if defined(_GNU_SOURCE)
/* The _l forms take the locale as an argument instead of using the current one. */
long strtol_l(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, int, locale_t) __TARN_NOTHROW;
unsigned long strtoul_l(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, int, locale_t) __TARN_NOTHROW;
long long strtoll_l(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, int, locale_t) __TARN_NOTHROW;
unsigned long long strtoull_l(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, int, locale_t) __TARN_NOTHROW;
float strtof_l(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, locale_t) __TARN_NOTHROW;
double strtod_l(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, locale_t) __TARN_NOTHROW;
long double strtold_l(const char *__TARN_RESTRICT, char **__TARN_RESTRICT, locale_t) __TARN_NOTHROW;
/* Returns null when the process runs with raised privileges, such as a set-user-ID program, even
   if the variable exists. */
char *secure_getenv(const char *) __TARN_NOTHROW;
int ptsname_r(int, char *, size_t) __TARN_NOTHROW;
char *canonicalize_file_name(const char *) __TARN_NOTHROW;
int strfromd(char *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT, double) __TARN_NOTHROW;
int strfromf(char *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT, float) __TARN_NOTHROW;
int strfroml(char *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT, long double) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
