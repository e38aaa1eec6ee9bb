/*
 * Declares wildcard matching of strings; the flags are separate bits to be combined, while
 * FNM_NOMATCH is a return value.
 */
#ifndef _FNMATCH_H
#define _FNMATCH_H

#include <features.h>

#define FNM_PATHNAME    1
#define FNM_NOESCAPE    2
#define FNM_PERIOD      4
#define FNM_LEADING_DIR 8
#define FNM_CASEFOLD    16
#define FNM_FILE_NAME   FNM_PATHNAME
#define FNM_IGNORECASE  FNM_CASEFOLD

#define FNM_NOMATCH 1
#define FNM_NOSYS   (-1)

__TARN_BEGIN_DECLS

int fnmatch(const char *, const char *, int) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
