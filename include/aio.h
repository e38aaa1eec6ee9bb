/*
 * Declares POSIX asynchronous I/O. A caller fills in an aiocb and submits it, waits or polls for
 * completion, then collects the result. The control block and its buffer must stay valid until the
 * operation has finished.
 */
#ifndef _AIO_H
#define _AIO_H

#include <features.h>
#include <bits/types.h>
#include <bits/timespec.h>
#include <bits/signal.h>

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

/* Asynchronous I/O control block.  The words after aio_sigevent belong to
 * the library: aio_error and aio_return read them. */
struct aiocb {
  int aio_fildes;
  /* Used by lio_listio to choose the operation for this entry, one of the LIO_ codes. */
  int aio_lio_opcode;
  int aio_reqprio;
  volatile void *aio_buf;
  size_t aio_nbytes;
  struct sigevent aio_sigevent;
  void *__reserved_pointer;
  int __reserved_int[2];
  volatile int aio_state;
  ssize_t aio_result;
  /* Set by the caller, unlike the two words before it: the file position of the transfer. */
  off_t aio_offset;
  char __reserved_tail[32];
};

/* Results of aio_cancel. */
#define AIO_CANCELED    0
#define AIO_NOTCANCELED 1
#define AIO_ALLDONE     2

#define LIO_READ  0
#define LIO_WRITE 1
#define LIO_NOP   2

/* Modes of lio_listio: wait for the whole list, or return once it is queued. */
#define LIO_WAIT   0
#define LIO_NOWAIT 1

__TARN_BEGIN_DECLS
int aio_read(struct aiocb *) __TARN_NOTHROW;
int aio_write(struct aiocb *) __TARN_NOTHROW;
int aio_fsync(int, struct aiocb *) __TARN_NOTHROW;
/* Gives EINPROGRESS while the request is pending, then 0 or its error number. */
int aio_error(const struct aiocb *) __TARN_NOTHROW;
/* To be called once per request, after aio_error stops giving EINPROGRESS. */
ssize_t aio_return(struct aiocb *) __TARN_NOTHROW;
int aio_cancel(int, struct aiocb *) __TARN_NOTHROW;
int aio_suspend(const struct aiocb *const[], int, const struct timespec *);
int lio_listio(int, struct aiocb *const[], int, struct sigevent *__TARN_RESTRICT);
__TARN_END_DECLS

#if defined(_GNU_SOURCE) || defined(_LARGEFILE64_SOURCE)
#define aiocb64 aiocb
#define aio_read64 aio_read
#define aio_write64 aio_write
#define aio_fsync64 aio_fsync
#define aio_error64 aio_error
#define aio_return64 aio_return
#define aio_cancel64 aio_cancel
#define aio_suspend64 aio_suspend
#define lio_listio64 lio_listio
#endif

#endif
