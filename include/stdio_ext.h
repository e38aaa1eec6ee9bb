/*
 * Declares queries and controls on a stream's internals, such as buffer size, pending output,
 * direction and locking mode, which stdio.h does not offer.
 */
#ifndef _STDIO_EXT_H
#define _STDIO_EXT_H

#include <features.h>
#include <bits/file.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

#define FSETLOCKING_QUERY 0
#define FSETLOCKING_INTERNAL 1
#define FSETLOCKING_BYCALLER 2

__TARN_BEGIN_DECLS

size_t __fbufsize(FILE *) __TARN_NOTHROW;
size_t __fpending(FILE *) __TARN_NOTHROW;
int __flbf(FILE *) __TARN_NOTHROW;
int __freadable(FILE *) __TARN_NOTHROW;
int __fwritable(FILE *) __TARN_NOTHROW;
int __freading(FILE *) __TARN_NOTHROW;
int __fwriting(FILE *) __TARN_NOTHROW;
int __fsetlocking(FILE *, int) __TARN_NOTHROW;
void _flushlbf(void) __TARN_NOTHROW;
void __fpurge(FILE *) __TARN_NOTHROW;
size_t __freadahead(FILE *) __TARN_NOTHROW;
/* Exposes the unread buffered bytes and stores their count; __freadptrinc then consumes as many as
   the caller used. */
const char *__freadptr(FILE *, size_t *) __TARN_NOTHROW;
void __freadptrinc(FILE *, size_t) __TARN_NOTHROW;
void __fseterr(FILE *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
