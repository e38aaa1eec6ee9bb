/*
 * crypt_r works in the caller's crypt_data, so threads with separate ones don't share a result.
 */
#ifndef _CRYPT_H
#define _CRYPT_H

#include <features.h>

struct crypt_data {
  int initialized;
  char __buf[256];
};

__TARN_BEGIN_DECLS

char *crypt(const char *, const char *) __TARN_NOTHROW;
char *crypt_r(const char *, const char *, struct crypt_data *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
