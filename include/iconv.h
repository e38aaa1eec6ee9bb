/*
 * Declares a descriptor that is opened, used for any number of conversions, then closed.
 */
#ifndef _ICONV_H
#define _ICONV_H

/* Conversion between named character encodings. */

#include <features.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

typedef void *iconv_t;

__TARN_BEGIN_DECLS
iconv_t iconv_open(const char *, const char *) __TARN_NOTHROW;
/* Moves both pointers and lowers both counts, so a stopped conversion can be resumed. */
size_t iconv(iconv_t, char **__TARN_RESTRICT, size_t *__TARN_RESTRICT, char **__TARN_RESTRICT,
             size_t *__TARN_RESTRICT) __TARN_NOTHROW;
int iconv_close(iconv_t) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
