/*
 * Declares the socket calls with their address families, options, message flags and ancillary data
 * layout. A server goes through socket, bind, listen and accept, a client through socket and
 * connect, and both then move data with the send and recv families. sendmsg and recvmsg add
 * scattered buffers and control messages, which the CMSG macros lay out and walk. The batch calls
 * and credential types need _GNU_SOURCE, and accept4 needs that or _BSD_SOURCE.
 */
#ifndef _SYS_SOCKET_H
#define _SYS_SOCKET_H

#include <features.h>
#include <bits/types.h>
#include <bits/iovec.h>
#include <bits/sockaddr.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_SSIZE_T_DEFINED
#define __TARN_SSIZE_T_DEFINED
typedef __tarn_ssize_t ssize_t;
#endif
#if defined(_GNU_SOURCE)
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_UID_T_DEFINED
#define __TARN_UID_T_DEFINED
typedef __tarn_uid_t uid_t;
#endif
#ifndef __TARN_GID_T_DEFINED
#define __TARN_GID_T_DEFINED
typedef __tarn_gid_t gid_t;
#endif
#endif

/* Describes one message for sendmsg and recvmsg: peer address, data buffers and control buffer.
   recvmsg also writes to it, updating the name and control lengths and msg_flags, so the lengths
   must be set again before reuse. */
struct msghdr {
  void *msg_name;
  socklen_t msg_namelen;
  int __pad1;
  struct iovec *msg_iov;
  int msg_iovlen;
  /* On 64-bit Linux the kernel reads msg_iovlen as eight bytes, so this is its upper half and must
     be zero when the kernel sees it. __pad3 plays the same part for msg_controllen. */
  int __pad2;
  void *msg_control;
  socklen_t msg_controllen;
  int __pad3;
  /* Output of recvmsg, for example MSG_TRUNC or MSG_CTRUNC; flags for sending go in the call's own
     argument. */
  int msg_flags;
};

/* Heads each entry in a control buffer. cmsg_len counts this header plus the payload, but not the
   padding that follows. */
struct cmsghdr {
  socklen_t cmsg_len;
  int __pad1;
  int cmsg_level;
  int cmsg_type;
};

/* Argument of SO_LINGER, with the time in seconds. Switched on with a time of 0, closing a TCP
   connection resets it and drops unsent data. */
struct linger {
  int l_onoff;
  int l_linger;
};

#if defined(_GNU_SOURCE)
/* Peer identity as passed by SO_PEERCRED and SCM_CREDENTIALS. */
struct ucred {
  pid_t pid;
  uid_t uid;
  gid_t gid;
};
struct mmsghdr {
  struct msghdr msg_hdr;
  /* Set by the batch calls to the bytes transferred for this message. */
  unsigned int msg_len;
};
/* Makes the tag known at file scope for recvmmsg without pulling in the full definition. */
struct timespec;
#endif

#define SOCK_STREAM    1
#define SOCK_DGRAM     2
#define SOCK_RAW       3
#define SOCK_RDM       4
#define SOCK_SEQPACKET 5
#define SOCK_DCCP      6
#define SOCK_PACKET    10
/* Not a type of its own: it is ORed into the type, as in SOCK_STREAM | SOCK_CLOEXEC, so no other
   thread can fork and exec before the flag is set. */
#define SOCK_CLOEXEC   02000000
#define SOCK_NONBLOCK  04000

#define PF_UNSPEC    0
#define PF_LOCAL     1
#define PF_UNIX      PF_LOCAL
#define PF_FILE      PF_LOCAL
#define PF_INET      2
#define PF_AX25      3
#define PF_IPX       4
#define PF_APPLETALK 5
#define PF_INET6     10
#define PF_KEY       15
#define PF_NETLINK   16
#define PF_ROUTE     PF_NETLINK
#define PF_PACKET    17
#define PF_CAN       29
#define PF_BLUETOOTH 31
#define PF_ALG       38
#define PF_VSOCK     40
#define PF_XDP       44
#define PF_MAX       46

/* Address families are defined from the protocol families, so the two sets of names stay
   interchangeable. */
#define AF_UNSPEC    PF_UNSPEC
#define AF_LOCAL     PF_LOCAL
#define AF_UNIX      PF_UNIX
#define AF_FILE      PF_FILE
#define AF_INET      PF_INET
#define AF_AX25      PF_AX25
#define AF_IPX       PF_IPX
#define AF_APPLETALK PF_APPLETALK
#define AF_INET6     PF_INET6
#define AF_KEY       PF_KEY
#define AF_NETLINK   PF_NETLINK
#define AF_ROUTE     PF_ROUTE
#define AF_PACKET    PF_PACKET
#define AF_CAN       PF_CAN
#define AF_BLUETOOTH PF_BLUETOOTH
#define AF_ALG       PF_ALG
#define AF_VSOCK     PF_VSOCK
#define AF_XDP       PF_XDP
#define AF_MAX       PF_MAX

#define SOL_SOCKET 1
/* The IP-based levels up to SOL_UDP follow the protocol numbers, 6 for TCP, 17 for UDP and 41 for
   IPv6. */
#define SOL_IP     0
#define SOL_IPV6   41
#define SOL_TCP    6
#define SOL_UDP    17
#define SOL_RAW    255
#define SOL_PACKET 263
#define SOL_NETLINK 270

#define SO_DEBUG        1
#define SO_REUSEADDR    2
#define SO_TYPE         3
/* Reading this option also clears the pending error; it is how the outcome of a non-blocking
   connect is found. */
#define SO_ERROR        4
#define SO_DONTROUTE    5
#define SO_BROADCAST    6
#define SO_SNDBUF       7
#define SO_RCVBUF       8
#define SO_KEEPALIVE    9
#define SO_OOBINLINE    10
#define SO_NO_CHECK     11
#define SO_PRIORITY     12
#define SO_LINGER       13
#define SO_BSDCOMPAT    14
#define SO_REUSEPORT    15
#define SO_PASSCRED     16
#define SO_PEERCRED     17
#define SO_RCVLOWAT     18
#define SO_SNDLOWAT     19
/* Takes a struct timeval, where zero means wait without limit. */
#define SO_RCVTIMEO     20
#define SO_SNDTIMEO     21
#define SO_BINDTODEVICE 25
#define SO_ATTACH_FILTER 26
#define SO_DETACH_FILTER 27
#define SO_PEERNAME     28
#define SO_TIMESTAMP    29
#define SO_ACCEPTCONN   30
#define SO_PEERSEC      31
/* Sets the buffer past the system limit that binds SO_SNDBUF, which requires CAP_NET_ADMIN. */
#define SO_SNDBUFFORCE  32
#define SO_RCVBUFFORCE  33
#define SO_PASSSEC      34
#define SO_TIMESTAMPNS  35
#define SO_MARK         36
#define SO_TIMESTAMPING 37
#define SO_PROTOCOL     38
#define SO_DOMAIN       39
#define SO_RXQ_OVFL     40
#define SO_PEEK_OFF     42
#define SO_BUSY_POLL    46
#define SO_INCOMING_CPU 49
#define SO_PEERGROUPS   59
#define SO_ZEROCOPY     60

/* The kernel also applies its own configured limit to the backlog given to listen. */
#define SOMAXCONN 4096

#define MSG_OOB          0x0001
#define MSG_PEEK         0x0002
#define MSG_DONTROUTE    0x0004
/* Reported by recvmsg in msg_flags when the control buffer was too small and ancillary data was
   lost. */
#define MSG_CTRUNC       0x0008
#define MSG_PROXY        0x0010
#define MSG_TRUNC        0x0020
#define MSG_DONTWAIT     0x0040
#define MSG_EOR          0x0080
#define MSG_WAITALL      0x0100
#define MSG_FIN          0x0200
#define MSG_SYN          0x0400
#define MSG_CONFIRM      0x0800
#define MSG_RST          0x1000
#define MSG_ERRQUEUE     0x2000
/* Makes a send on a broken stream return EPIPE without raising SIGPIPE. */
#define MSG_NOSIGNAL     0x4000
#define MSG_MORE         0x8000
#define MSG_WAITFORONE   0x10000
#define MSG_BATCH        0x40000
#define MSG_ZEROCOPY     0x4000000
#define MSG_FASTOPEN     0x20000000
#define MSG_CMSG_CLOEXEC 0x40000000

/* Carries an array of descriptors over a Unix socket. The receiver gets new descriptors of its own
   and has to close them. */
#define SCM_RIGHTS      0x01
#define SCM_CREDENTIALS 0x02
/* The control message type equals the option that turns it on. */
#define SCM_TIMESTAMP   SO_TIMESTAMP
#define SCM_TIMESTAMPNS SO_TIMESTAMPNS

#define SHUT_RD   0
#define SHUT_WR   1
#define SHUT_RDWR 2

/* Rounds up to a multiple of sizeof(long), which must be a power of two for the mask to work: with
   8, 5 gives 12 & ~7 = 8, and 16 stays 16. */
#define __CMSG_ALIGN(len) (((len) + sizeof(long) - 1) & ~(sizeof(long) - 1))
#define CMSG_ALIGN(len) __CMSG_ALIGN(len)
#define CMSG_DATA(cmsg) ((unsigned char *)(((struct cmsghdr *)(cmsg)) + 1))
/* Room to reserve in the buffer, padding included, whereas CMSG_LEN is the value for cmsg_len. For
   one 4-byte int with a 16-byte header, CMSG_SPACE is 24 and CMSG_LEN is 20. */
#define CMSG_SPACE(len) (__CMSG_ALIGN(len) + __CMSG_ALIGN(sizeof(struct cmsghdr)))
#define CMSG_LEN(len) (__CMSG_ALIGN(sizeof(struct cmsghdr)) + (len))
/* Yields null when the buffer cannot hold even one header, so a walk over an empty buffer ends at
   once. */
#define CMSG_FIRSTHDR(mhdr) \
  ((size_t)(mhdr)->msg_controllen >= sizeof(struct cmsghdr) ? (struct cmsghdr *)(mhdr)->msg_control \
                                                             : (struct cmsghdr *)0)
#define __CMSG_NEXT(cmsg) ((unsigned char *)(cmsg) + __CMSG_ALIGN((cmsg)->cmsg_len))
#define __MHDR_END(mhdr) ((unsigned char *)(mhdr)->msg_control + (mhdr)->msg_controllen)
/* Steps to the next header or yields null. A cmsg_len below the header size ends the walk, since 0
   would return the same header forever. With 48 control bytes and two entries of length 20, the
   first tests 24 + 16 against 48 and moves to offset 24; the second tests 40 against the 24 left
   and stops. */
#define CMSG_NXTHDR(mhdr, cmsg)                                                                    \
  ((cmsg)->cmsg_len < sizeof(struct cmsghdr) ||                                                    \
           __CMSG_ALIGN((cmsg)->cmsg_len) + sizeof(struct cmsghdr) >=                              \
               (size_t)(__MHDR_END(mhdr) - (unsigned char *)(cmsg))                                \
       ? (struct cmsghdr *)0                                                                       \
       : (struct cmsghdr *)__CMSG_NEXT(cmsg))

__TARN_BEGIN_DECLS
int socket(int, int, int) __TARN_NOTHROW;
int socketpair(int, int, int, int[2]) __TARN_NOTHROW;
int bind(int, const struct sockaddr *, socklen_t) __TARN_NOTHROW;
int connect(int, const struct sockaddr *, socklen_t);
int listen(int, int) __TARN_NOTHROW;
/* The length is read as the buffer size and overwritten with the address's real size, which may be
   larger when the address was cut. */
int accept(int, struct sockaddr *__TARN_RESTRICT, socklen_t *__TARN_RESTRICT);
int shutdown(int, int) __TARN_NOTHROW;
int getsockname(int, struct sockaddr *__TARN_RESTRICT, socklen_t *__TARN_RESTRICT) __TARN_NOTHROW;
int getpeername(int, struct sockaddr *__TARN_RESTRICT, socklen_t *__TARN_RESTRICT) __TARN_NOTHROW;
int getsockopt(int, int, int, void *__TARN_RESTRICT, socklen_t *__TARN_RESTRICT) __TARN_NOTHROW;
int setsockopt(int, int, int, const void *, socklen_t) __TARN_NOTHROW;
/* May accept fewer bytes than given on a stream, so callers loop over the rest. */
ssize_t send(int, const void *, size_t, int);
/* Returns 0 when a stream peer has shut down its side, or when a zero-length datagram arrives. */
ssize_t recv(int, void *, size_t, int);
ssize_t sendto(int, const void *, size_t, int, const struct sockaddr *, socklen_t);
ssize_t recvfrom(int, void *__TARN_RESTRICT, size_t, int, struct sockaddr *__TARN_RESTRICT,
                 socklen_t *__TARN_RESTRICT);
ssize_t sendmsg(int, const struct msghdr *, int);
ssize_t recvmsg(int, struct msghdr *, int);
int sockatmark(int) __TARN_NOTHROW;
#if defined(_GNU_SOURCE) || defined(_BSD_SOURCE)
/* Applies SOCK_CLOEXEC and SOCK_NONBLOCK to the new descriptor as it is created; it does not
   inherit them from the listener. */
int accept4(int, struct sockaddr *__TARN_RESTRICT, socklen_t *__TARN_RESTRICT, int);
#endif
#if defined(_GNU_SOURCE)
/* Both batch calls return the number of messages handled, which can be less than the count asked
   for. */
int sendmmsg(int, struct mmsghdr *, unsigned int, unsigned int);
int recvmmsg(int, struct mmsghdr *, unsigned int, unsigned int, struct timespec *);
#endif
__TARN_END_DECLS

#endif
