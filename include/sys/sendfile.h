/*
 * Declares the in-kernel copy from one descriptor to another; the output descriptor comes first.
 */
#ifndef _SYS_SENDFILE_H
#define _SYS_SENDFILE_H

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
#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif

/* With an offset pointer the input's file position stays put and the offset is updated; with null
   the file position is used and advanced. */
__TARN_BEGIN_DECLS
ssize_t sendfile(int, int, off_t *, size_t) __TARN_NOTHROW;
__TARN_END_DECLS
#define sendfile64 sendfile

#endif
