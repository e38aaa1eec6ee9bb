/*
 * Declares poll and ppoll, which wait on an array of descriptors and report conditions in revents.
 */
#ifndef _POLL_H
#define _POLL_H

#include <features.h>
#include <bits/timespec.h>
#include <bits/signal_set.h>

#define POLLIN     0x001
#define POLLPRI    0x002
#define POLLOUT    0x004
/* POLLERR, POLLHUP and POLLNVAL are reported whether or not events asks for them. */
#define POLLERR    0x008
#define POLLHUP    0x010
#define POLLNVAL   0x020
#define POLLRDNORM 0x040
#define POLLRDBAND 0x080
#define POLLWRNORM 0x100
#define POLLWRBAND 0x200
#define POLLMSG    0x400
#define POLLRDHUP  0x2000

typedef unsigned long nfds_t;

struct pollfd {
  /* A negative value makes the call skip this entry and set revents to 0. */
  int fd;
  short events;
  short revents;
};

__TARN_BEGIN_DECLS
int poll(struct pollfd *, nfds_t, int);
#if defined(_GNU_SOURCE) || (defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 202405L)
int ppoll(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *);
#endif
__TARN_END_DECLS

#endif
