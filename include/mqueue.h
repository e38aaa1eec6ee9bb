/*
 * Declares POSIX message queues: mq_open yields a descriptor for the send, receive, attribute and
 * notify calls, mq_close releases it, and mq_unlink removes the name.
 */
#ifndef _MQUEUE_H
#define _MQUEUE_H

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

typedef int mqd_t;

struct mq_attr {
  long mq_flags;
  long mq_maxmsg;
  long mq_msgsize;
  long mq_curmsgs;
  long __reserved[4];
};

__TARN_BEGIN_DECLS
mqd_t mq_open(const char *, int, ...) __TARN_NOTHROW;
int mq_close(mqd_t) __TARN_NOTHROW;
int mq_unlink(const char *) __TARN_NOTHROW;
int mq_getattr(mqd_t, struct mq_attr *) __TARN_NOTHROW;
int mq_setattr(mqd_t, const struct mq_attr *__TARN_RESTRICT, struct mq_attr *__TARN_RESTRICT) __TARN_NOTHROW;
int mq_notify(mqd_t, const struct sigevent *) __TARN_NOTHROW;
/* The four send and receive calls are cancellation points in POSIX, and they are declared without
   __TARN_NOTHROW. */
int mq_send(mqd_t, const char *, size_t, unsigned);
int mq_timedsend(mqd_t, const char *, size_t, unsigned, const struct timespec *);
/* The buffer length must be at least the queue's mq_msgsize, or the call fails with EMSGSIZE. */
ssize_t mq_receive(mqd_t, char *, size_t, unsigned *);
ssize_t mq_timedreceive(mqd_t, char *__TARN_RESTRICT, size_t, unsigned *__TARN_RESTRICT,
                        const struct timespec *__TARN_RESTRICT);
__TARN_END_DECLS

#endif
