/*
 * Declares buffered stream input and output around the FILE type, along with formatted printing
 * and scanning. A stream comes from one of the open calls or is one of the three standard ones,
 * passes through the read, write and positioning calls, and ends at fclose, or at pclose if popen
 * made it. Feature macros widen the set step by step from ISO C through POSIX levels to BSD and
 * GNU additions. Some calls have _unlocked twins, which leave locking to the caller through
 * flockfile and funlockfile.
 */
#ifndef _STDIO_H
#define _STDIO_H

#include <features.h>
#include <bits/null.h>
#include <bits/types.h>
#include <bits/file.h>
#include <bits/mbstate.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

#if defined(_POSIX_C_SOURCE)
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif
#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif
#if _POSIX_C_SOURCE >= 200809L
#ifndef __TARN_VA_LIST_DEFINED
#define __TARN_VA_LIST_DEFINED
typedef __builtin_va_list va_list;
#endif
#endif
#endif
#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
#ifndef __TARN_OFF64_T_DEFINED
#define __TARN_OFF64_T_DEFINED
typedef __tarn_off_t off64_t;
#endif
#endif

/* A stream position: the byte offset and a conversion state. */
typedef struct __tarn_fpos { __tarn_off_t __offset; mbstate_t __state; } fpos_t;
#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
/* Both position types are the same, since off64_t and off_t also share one underlying type. */
typedef fpos_t fpos64_t;
#endif

#define BUFSIZ 1024
#define EOF (-1)
#define FOPEN_MAX 1000
#define FILENAME_MAX 4096
#define L_tmpnam 20
#define TMP_MAX 10000
/* The three modes are the third argument of setvbuf: full, line and no buffering. */
#define _IOFBF 0
#define _IOLBF 1
#define _IONBF 2
#ifndef SEEK_SET
/* SEEK_SET is tested on behalf of all three names, so a header that defines it earlier must define
   the other two as well. */
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif
#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
#define P_tmpdir "/tmp"
#endif
#if defined(_POSIX_C_SOURCE)
#define L_ctermid 20
#endif

#if defined(__GNUC__)
/* f is the position of the format string and a that of the first variable argument, both counted
   from 1. snprintf uses (3, 4); the v-forms pass 0 for a, so only the format itself is checked. */
#define __TARN_PRINTF(f, a) __attribute__((__format__(__printf__, f, a)))
#define __TARN_SCANF(f, a) __attribute__((__format__(__scanf__, f, a)))
#else
/* Other compilers get empty macros, and the declarations below lose only the argument checking. */
#define __TARN_PRINTF(f, a)
#define __TARN_SCANF(f, a)
#endif

__TARN_BEGIN_DECLS

extern FILE *stdin;
extern FILE *stdout;
extern FILE *stderr;
/* A macro that names itself expands to the same identifier, so the variable still works while
   #ifdef stdin succeeds. */
#define stdin stdin
#define stdout stdout
#define stderr stderr

/* ---- Opening and closing ---- */
FILE *fopen(const char *__TARN_RESTRICT, const char *__TARN_RESTRICT) __TARN_NOTHROW;
/* Reuses the given FILE object for the new file, which is how stdin or stdout can be redirected
   without changing the pointer. The old file is closed even when the new one fails to open. */
FILE *freopen(const char *__TARN_RESTRICT, const char *__TARN_RESTRICT, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
int fclose(FILE *) __TARN_NOTHROW;
FILE *tmpfile(void) __TARN_NOTHROW;
/* With a null argument the name lands in a static buffer that later calls may overwrite; otherwise
   the caller's array needs at least L_tmpnam bytes. */
char *tmpnam(char *) __TARN_NOTHROW;
int remove(const char *) __TARN_NOTHROW;
int rename(const char *, const char *) __TARN_NOTHROW;

/* ---- Buffering ---- */
int fflush(FILE *) __TARN_NOTHROW;
/* Same as setvbuf with _IOFBF and BUFSIZ, or with _IONBF when the buffer is null, so a non-null
   array must hold at least 1024 bytes. */
void setbuf(FILE *__TARN_RESTRICT, char *__TARN_RESTRICT) __TARN_NOTHROW;
/* Has to come after opening and before any other operation on the stream. A buffer passed in must
   stay alive until the stream is closed. */
int setvbuf(FILE *__TARN_RESTRICT, char *__TARN_RESTRICT, int, size_t) __TARN_NOTHROW;

/* ---- Byte input and output ---- */
int fgetc(FILE *) __TARN_NOTHROW;
int getc(FILE *) __TARN_NOTHROW;
int getchar(void) __TARN_NOTHROW;
/* Only one pushed-back byte is guaranteed, and a successful reposition discards it. Pushing back
   EOF fails and leaves the stream as it was. */
int ungetc(int, FILE *) __TARN_NOTHROW;
/* Stores at most one byte less than the given size, so the terminator fits, and keeps the newline
   if it was reached. Null means end of file before any byte, or an error. */
char *fgets(char *__TARN_RESTRICT, int, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
int fputc(int, FILE *) __TARN_NOTHROW;
int putc(int, FILE *) __TARN_NOTHROW;
int putchar(int) __TARN_NOTHROW;
int fputs(const char *__TARN_RESTRICT, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
int puts(const char *) __TARN_NOTHROW;
/* Returns the number of whole items, not bytes. A short count can mean end of file or an error,
   which feof and ferror tell apart. */
size_t fread(void *__TARN_RESTRICT, size_t, size_t, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
size_t fwrite(const void *__TARN_RESTRICT, size_t, size_t, FILE *__TARN_RESTRICT) __TARN_NOTHROW;

/* ---- Positioning and state ---- */
int fseek(FILE *, long, int) __TARN_NOTHROW;
long ftell(FILE *) __TARN_NOTHROW;
/* Unlike fseek to offset 0, this also clears the error indicator and reports no failure. */
void rewind(FILE *) __TARN_NOTHROW;
int fgetpos(FILE *__TARN_RESTRICT, fpos_t *__TARN_RESTRICT) __TARN_NOTHROW;
int fsetpos(FILE *, const fpos_t *) __TARN_NOTHROW;
int feof(FILE *) __TARN_NOTHROW;
int ferror(FILE *) __TARN_NOTHROW;
void clearerr(FILE *) __TARN_NOTHROW;
void perror(const char *) __TARN_NOTHROW;

/* ---- Formatted output ---- */
int printf(const char *__TARN_RESTRICT, ...) __TARN_NOTHROW __TARN_PRINTF(1, 2);
int fprintf(FILE *__TARN_RESTRICT, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW __TARN_PRINTF(2, 3);
int sprintf(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW __TARN_PRINTF(2, 3);
/* Returns the length the full text would have had, without the terminator, so a result equal to or
   above the size means truncation. Size 4 with "hello" stores "hel" and returns 5. */
int snprintf(char *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW __TARN_PRINTF(3, 4);
/* The builtin type is spelled out because va_list is defined above only at the 2008 POSIX level,
   while the v-forms are declared in every mode. */
int vprintf(const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW __TARN_PRINTF(1, 0);
int vfprintf(FILE *__TARN_RESTRICT, const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW __TARN_PRINTF(2, 0);
int vsprintf(char *__TARN_RESTRICT, const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW __TARN_PRINTF(2, 0);
int vsnprintf(char *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW __TARN_PRINTF(3, 0);

/* ---- Formatted input ---- */
int scanf(const char *__TARN_RESTRICT, ...) __TARN_NOTHROW __TARN_SCANF(1, 2);
int fscanf(FILE *__TARN_RESTRICT, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW __TARN_SCANF(2, 3);
/* Returns the number of items assigned, which can be lower than requested or 0 on a mismatch, and
   EOF if input ends before the first conversion. */
int sscanf(const char *__TARN_RESTRICT, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW __TARN_SCANF(2, 3);
int vscanf(const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW __TARN_SCANF(1, 0);
int vfscanf(FILE *__TARN_RESTRICT, const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW __TARN_SCANF(2, 0);
int vsscanf(const char *__TARN_RESTRICT, const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW __TARN_SCANF(2, 0);
/* The same entry points under the names older compiled code links against. */
int __isoc99_scanf(const char *__TARN_RESTRICT, ...) __TARN_NOTHROW;
/* These aliases carry no __TARN_SCANF, so the compiler does not match their arguments against the
   format. */
int __isoc99_fscanf(FILE *__TARN_RESTRICT, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int __isoc99_sscanf(const char *__TARN_RESTRICT, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW;
int __isoc99_vscanf(const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int __isoc99_vfscanf(FILE *__TARN_RESTRICT, const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;
int __isoc99_vsscanf(const char *__TARN_RESTRICT, const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW;

#if !defined(__cplusplus) && (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 201112L)
/* C11 withdrew this function, so it is visible only to C compiled for earlier standards and not to
   C++. */
char *gets(char *) __TARN_NOTHROW;
#endif

#if defined(_POSIX_C_SOURCE)
FILE *fdopen(int, const char *) __TARN_NOTHROW;
int fileno(FILE *) __TARN_NOTHROW;
char *ctermid(char *) __TARN_NOTHROW;
void flockfile(FILE *) __TARN_NOTHROW;
/* Returns 0 when the lock was taken and nonzero when another thread holds it; only the 0 case
   calls for funlockfile. */
int ftrylockfile(FILE *) __TARN_NOTHROW;
void funlockfile(FILE *) __TARN_NOTHROW;
/* The caller must own the stream, normally through flockfile, whenever other threads may use it. */
int getc_unlocked(FILE *) __TARN_NOTHROW;
int getchar_unlocked(void) __TARN_NOTHROW;
int putc_unlocked(int, FILE *) __TARN_NOTHROW;
int putchar_unlocked(int) __TARN_NOTHROW;
FILE *popen(const char *, const char *) __TARN_NOTHROW;
/* Waits for the command and returns its wait status, which is why a popen stream must end here and
   not in fclose. */
int pclose(FILE *) __TARN_NOTHROW;
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200112L
int fseeko(FILE *, off_t, int) __TARN_NOTHROW;
off_t ftello(FILE *) __TARN_NOTHROW;
#endif

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
FILE *fmemopen(void *__TARN_RESTRICT, size_t, const char *__TARN_RESTRICT) __TARN_NOTHROW;
/* The two pointed-to variables are up to date only after fflush or fclose, and later writes can
   move the buffer. The caller frees it after closing the stream. */
FILE *open_memstream(char **, size_t *) __TARN_NOTHROW;
/* The buffer must be null or come from malloc, because it is grown with realloc and both variables
   are updated. The caller frees it, even after a -1 return; getline is the same with newline as
   the delimiter. */
ssize_t getdelim(char **__TARN_RESTRICT, size_t *__TARN_RESTRICT, int, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
ssize_t getline(char **__TARN_RESTRICT, size_t *__TARN_RESTRICT, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
int dprintf(int, const char *__TARN_RESTRICT, ...) __TARN_NOTHROW __TARN_PRINTF(2, 3);
int vdprintf(int, const char *__TARN_RESTRICT, __builtin_va_list) __TARN_NOTHROW __TARN_PRINTF(2, 0);
int renameat(int, const char *, int, const char *) __TARN_NOTHROW;
#endif

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
char *tempnam(const char *, const char *) __TARN_NOTHROW __attribute__((__malloc__));
int getw(FILE *) __TARN_NOTHROW;
int putw(int, FILE *) __TARN_NOTHROW;
#endif

#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
void setbuffer(FILE *, char *, size_t) __TARN_NOTHROW;
void setlinebuf(FILE *) __TARN_NOTHROW;
/* The line is returned with its length and without a terminator, and it remains valid only until
   the next operation on the stream. */
char *fgetln(FILE *, size_t *) __TARN_NOTHROW;
int fpurge(FILE *) __TARN_NOTHROW;
/* Allocates a string of the right size and stores it through the first argument for the caller to
   free. When the result is -1 the stored pointer must not be used. */
int asprintf(char **, const char *, ...) __TARN_NOTHROW __TARN_PRINTF(2, 3);
int vasprintf(char **, const char *, __builtin_va_list) __TARN_NOTHROW __TARN_PRINTF(2, 0);
int fgetc_unlocked(FILE *) __TARN_NOTHROW;
int fputc_unlocked(int, FILE *) __TARN_NOTHROW;
int fflush_unlocked(FILE *) __TARN_NOTHROW;
size_t fread_unlocked(void *__TARN_RESTRICT, size_t, size_t, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
size_t fwrite_unlocked(const void *__TARN_RESTRICT, size_t, size_t, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
void clearerr_unlocked(FILE *) __TARN_NOTHROW;
int feof_unlocked(FILE *) __TARN_NOTHROW;
int ferror_unlocked(FILE *) __TARN_NOTHROW;
int fileno_unlocked(FILE *) __TARN_NOTHROW;
#endif

#if defined(_GNU_SOURCE)
char *fgets_unlocked(char *__TARN_RESTRICT, int, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
int fputs_unlocked(const char *__TARN_RESTRICT, FILE *__TARN_RESTRICT) __TARN_NOTHROW;
void _flushlbf(void) __TARN_NOTHROW;

/* These are function types, not pointer types, hence the explicit stars in the struct below. */
typedef ssize_t cookie_read_function_t(void *, char *, size_t);
typedef ssize_t cookie_write_function_t(void *, const char *, size_t);
/* The offset goes both ways: it holds the requested displacement on entry and the resulting
   position on return. */
typedef int cookie_seek_function_t(void *, off_t *, int);
typedef int cookie_close_function_t(void *);
typedef struct __tarn_cookie_io_functions {
  cookie_read_function_t *read;
  cookie_write_function_t *write;
  cookie_seek_function_t *seek;
  cookie_close_function_t *close;
} cookie_io_functions_t;
FILE *fopencookie(void *__TARN_RESTRICT, const char *__TARN_RESTRICT, cookie_io_functions_t) __TARN_NOTHROW;

/* The 64 names are rewritten by the preprocessor to the plain functions, which works because off_t
   and off64_t are one type. */
#define fopen64 fopen
#define freopen64 freopen
#define tmpfile64 tmpfile
#define fseeko64 fseeko
#define ftello64 ftello
#define fgetpos64 fgetpos
#define fsetpos64 fsetpos
#endif

/* Entry points used by code that inlines the byte functions. */
int __uflow(FILE *) __TARN_NOTHROW;
int __overflow(FILE *, int) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
