/*
 * Declares functions that split a path into directory and last component.
 */
#ifndef _LIBGEN_H
#define _LIBGEN_H

#include <features.h>

__TARN_BEGIN_DECLS

char *dirname(char *) __TARN_NOTHROW;
char *basename(char *) __TARN_NOTHROW;
char *__xpg_basename(char *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
