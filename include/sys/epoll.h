/*
 * Declares the Linux epoll interface: create an instance, register descriptors with epoll_ctl,
 * then collect ready ones with epoll_wait or epoll_pwait.
 */
#ifndef _SYS_EPOLL_H
#define _SYS_EPOLL_H

#include <features.h>
#include <bits/stdint.h>
#include <bits/signal_set.h>

#define EPOLL_CLOEXEC 02000000

#define EPOLL_CTL_ADD 1
#define EPOLL_CTL_DEL 2
#define EPOLL_CTL_MOD 3

#define EPOLLIN 0x001
#define EPOLLPRI 0x002
#define EPOLLOUT 0x004
#define EPOLLERR 0x008
#define EPOLLHUP 0x010
#define EPOLLNVAL 0x020
#define EPOLLRDNORM 0x040
#define EPOLLRDBAND 0x080
#define EPOLLWRNORM 0x100
#define EPOLLWRBAND 0x200
#define EPOLLMSG 0x400
#define EPOLLRDHUP 0x2000
/* The unsigned 1U matters for these high bits: shifting a signed 1 by 31 would overflow int. */
#define EPOLLEXCLUSIVE (1U << 28)
#define EPOLLWAKEUP (1U << 29)
#define EPOLLONESHOT (1U << 30)
#define EPOLLET (1U << 31)

/* One value of the caller's choice, handed back unchanged with each event; storing one member
   overwrites the others. */
typedef union epoll_data {
  void *ptr;
  int fd;
  uint32_t u32;
  uint64_t u64;
} epoll_data_t;

/* 12 bytes on x86-64: the kernel reads the record packed. */
struct epoll_event {
  uint32_t events;
  epoll_data_t data;
} __attribute__((__packed__));

__TARN_BEGIN_DECLS
int epoll_create(int) __TARN_NOTHROW;
int epoll_create1(int) __TARN_NOTHROW;
int epoll_ctl(int, int, int, struct epoll_event *) __TARN_NOTHROW;
int epoll_wait(int, struct epoll_event *, int, int);
int epoll_pwait(int, struct epoll_event *, int, int, const sigset_t *);
__TARN_END_DECLS

#endif
