/*
 * Declares scatter and gather I/O, where one call moves data between several iovec buffers and a
 * descriptor or another process's memory.
 */
#ifndef _SYS_UIO_H
#define _SYS_UIO_H

#include <features.h>
#include <bits/types.h>
#include <bits/iovec.h>

#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif
#ifndef __TARN_OFF_T_DEFINED
#define __TARN_OFF_T_DEFINED
typedef __tarn_off_t off_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif

/* Largest iovec count for one call; longer arrays have to be split. */
#define UIO_MAXIOV 1024

#if defined(_GNU_SOURCE)
#define RWF_HIPRI  0x00000001
#define RWF_DSYNC  0x00000002
#define RWF_SYNC   0x00000004
#define RWF_NOWAIT 0x00000008
#define RWF_APPEND 0x00000010
#endif

__TARN_BEGIN_DECLS
ssize_t readv(int, const struct iovec *, int);
ssize_t writev(int, const struct iovec *, int);
#if defined(_BSD_SOURCE)
/* Reads at the given offset and leaves the descriptor's own file position alone. */
ssize_t preadv(int, const struct iovec *, int, off_t);
ssize_t pwritev(int, const struct iovec *, int, off_t);
#endif
#if defined(_GNU_SOURCE)
/* The last argument takes RWF_ bits. An offset of -1 uses and advances the current file position. */
ssize_t preadv2(int, const struct iovec *, int, off_t, int);
ssize_t pwritev2(int, const struct iovec *, int, off_t, int);
/* The first array describes local memory and the second the other process's; the flags argument
   must be 0. */
ssize_t process_vm_readv(pid_t, const struct iovec *, unsigned long, const struct iovec *,
                         unsigned long, unsigned long) __TARN_NOTHROW;
ssize_t process_vm_writev(pid_t, const struct iovec *, unsigned long, const struct iovec *,
                          unsigned long, unsigned long) __TARN_NOTHROW;
#endif
#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
#define preadv64 preadv
#define pwritev64 pwritev
#endif
__TARN_END_DECLS

#endif
