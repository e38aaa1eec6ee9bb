/*
 * Declares the calls that read, list, set and remove extended attributes; the plain forms follow
 * symbolic links, the l forms act on the link itself and the f forms take a descriptor.
 */
#ifndef _SYS_XATTR_H
#define _SYS_XATTR_H

#include <features.h>
#include <bits/types.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif

/* With flags 0 a set call creates or replaces; this one makes it fail if the attribute exists. */
#define XATTR_CREATE 1
#define XATTR_REPLACE 2

__TARN_BEGIN_DECLS
ssize_t getxattr(const char *, const char *, void *, size_t) __TARN_NOTHROW;
ssize_t lgetxattr(const char *, const char *, void *, size_t) __TARN_NOTHROW;
ssize_t fgetxattr(int, const char *, void *, size_t) __TARN_NOTHROW;
/* Fills the buffer with names that each end in a NUL, one after another. */
ssize_t listxattr(const char *, char *, size_t) __TARN_NOTHROW;
ssize_t llistxattr(const char *, char *, size_t) __TARN_NOTHROW;
ssize_t flistxattr(int, char *, size_t) __TARN_NOTHROW;
int setxattr(const char *, const char *, const void *, size_t, int) __TARN_NOTHROW;
int lsetxattr(const char *, const char *, const void *, size_t, int) __TARN_NOTHROW;
int fsetxattr(int, const char *, const void *, size_t, int) __TARN_NOTHROW;
int removexattr(const char *, const char *) __TARN_NOTHROW;
int lremovexattr(const char *, const char *) __TARN_NOTHROW;
int fremovexattr(int, const char *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
