/* The socket wrappers: socket pairs and flags, stream and datagram
 * traffic on loopback, descriptor passing and the multi-message calls. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include "../check.h"

/* Runs the socket calls inside one process, with no child or thread: the far end of each
   connection is just another descriptor held here. Data is therefore sent before the matching
   receive, and connect comes before accept4, so that no blocking call waits for a step that is
   still to come. Three stages follow one another, a Unix pair, TCP and UDP, and they reuse buf and
   the address a. A refused socket type closes the run. */
int main(void) {
  int sv[2];
  CHECK_INT(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sv), 0);
  CHECK(fcntl(sv[0], F_GETFD) & FD_CLOEXEC);
  CHECK(fcntl(sv[1], F_GETFL) & O_NONBLOCK);
  char buf[64];
  errno = 0;
  /* Nothing has been sent yet, so the non-blocking end must fail at once; a blocking one would
     hang here. */
  CHECK_INT(recv(sv[0], buf, sizeof buf, 0), -1);
  CHECK_INT(errno, EAGAIN);
  CHECK_INT(send(sv[1], "hello", 5, 0), 5);
  CHECK_INT(recv(sv[0], buf, sizeof buf, 0), 5);
  CHECK(!memcmp(buf, "hello", 5));

  /* A descriptor passed with SCM_RIGHTS; control headers are copied. */
  int pipefd[2];
  CHECK_INT(pipe(pipefd), 0);
  /* On a stream socket the control data has to travel with at least one byte of ordinary data. The
     result 1 from sendmsg counts that byte only. */
  struct iovec iov = {(void *)"x", 1};
  /* The union gives the byte array the alignment of a cmsghdr, which a plain char array lacks. */
  union { struct cmsghdr align; char b[CMSG_SPACE(sizeof(int))]; } control;
  memset(&control, 0, sizeof control);
  struct msghdr mh;
  memset(&mh, 0, sizeof mh);
  mh.msg_iov = &iov;
  mh.msg_iovlen = 1;
  mh.msg_control = control.b;
  mh.msg_controllen = sizeof control.b;
  struct cmsghdr *c = CMSG_FIRSTHDR(&mh);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  /* CMSG_LEN leaves out the trailing padding that CMSG_SPACE includes: with a 16-byte header and
     8-byte alignment, 20 against 24. */
  c->cmsg_len = CMSG_LEN(sizeof(int));
  memcpy(CMSG_DATA(c), &pipefd[1], sizeof(int));
  CHECK_INT(sendmsg(sv[0], &mh, 0), 1);
  char r1;
  struct iovec riov = {&r1, 1};
  union { struct cmsghdr align; char b[CMSG_SPACE(sizeof(int))]; } rcontrol;
  struct msghdr rh;
  memset(&rh, 0, sizeof rh);
  rh.msg_iov = &riov;
  rh.msg_iovlen = 1;
  rh.msg_control = rcontrol.b;
  rh.msg_controllen = sizeof rcontrol.b;
  CHECK_INT(recvmsg(sv[1], &rh, 0), 1);
  struct cmsghdr *rc = CMSG_FIRSTHDR(&rh);
  CHECK(rc && rc->cmsg_type == SCM_RIGHTS);
  if (rc) {
    int passed;
    memcpy(&passed, CMSG_DATA(rc), sizeof passed);
    /* The received number is a new descriptor for the same pipe, so a byte written to it comes out
       of pipefd[0]. */
    CHECK_INT(write(passed, "p", 1), 1);
    CHECK_INT(read(pipefd[0], buf, 1), 1);
    close(passed);
  }
  mh.msg_controllen = 2000;
  errno = 0;
  CHECK_INT(sendmsg(sv[0], &mh, 0), -1);
  CHECK_INT(errno, ENOMEM);
  close(sv[0]);
  close(sv[1]);

  /* TCP on loopback: listen, connect, accept4 with flags, names. */
  int l = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  CHECK(l >= 0);
  struct sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int one = 1;
  CHECK_INT(setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one), 0);
  CHECK_INT(bind(l, (struct sockaddr *)&a, sizeof a), 0);
  CHECK_INT(listen(l, 4), 0);
  socklen_t al = sizeof a;
  /* The bind used port 0, which lets the kernel choose. This call writes the chosen port back into
     a, and the connect below needs it. */
  CHECK_INT(getsockname(l, (struct sockaddr *)&a, &al), 0);
  CHECK(a.sin_port != 0);
  int s = socket(AF_INET, SOCK_STREAM, 0);
  CHECK_INT(connect(s, (struct sockaddr *)&a, sizeof a), 0);
  CHECK_INT(setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one), 0);
  struct sockaddr_in peer;
  socklen_t pl = sizeof peer;
  int t = accept4(l, (struct sockaddr *)&peer, &pl, SOCK_NONBLOCK | SOCK_CLOEXEC);
  CHECK(t >= 0);
  CHECK(fcntl(t, F_GETFL) & O_NONBLOCK);
  CHECK(fcntl(t, F_GETFD) & FD_CLOEXEC);
  CHECK_INT(pl, sizeof peer);
  CHECK_INT(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  errno = 0;
  /* 0x1 is neither accepted flag. No connection is pending and l blocks, so a call that ignored
     the bad flag would wait forever. */
  CHECK_INT(accept4(l, NULL, NULL, 0x1), -1);
  CHECK_INT(errno, EINVAL);
  int v = 0;
  socklen_t vl = sizeof v;
  CHECK_INT(getsockopt(s, SOL_SOCKET, SO_TYPE, &v, &vl), 0);
  CHECK_INT(v, SOCK_STREAM);
  CHECK_INT(sendto(s, "abc", 3, MSG_NOSIGNAL, NULL, 0), 3);
  /* MSG_WAITALL asks for 64 bytes but t is non-blocking, so the 3 that arrived are returned. */
  CHECK_INT(recvfrom(t, buf, sizeof buf, MSG_WAITALL, NULL, NULL), 3);
  CHECK_INT(sockatmark(t), 0);
  CHECK_INT(shutdown(s, SHUT_WR), 0);
  /* Zero means end of stream, caused by the shutdown although s is still open. */
  CHECK_INT(recv(t, buf, sizeof buf, 0), 0);
  struct sockaddr_in pn;
  socklen_t pnl = sizeof pn;
  CHECK_INT(getpeername(t, (struct sockaddr *)&pn, &pnl), 0);
  close(s);
  close(t);
  close(l);

  /* UDP and the multi-message calls. */
  int u1 = socket(AF_INET, SOCK_DGRAM, 0), u2 = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  CHECK_INT(bind(u2, (struct sockaddr *)&a, sizeof a), 0);
  al = sizeof a;
  getsockname(u2, (struct sockaddr *)&a, &al);
  /* Connecting fixes the destination, so the message headers below can leave msg_name null. */
  CHECK_INT(connect(u1, (struct sockaddr *)&a, sizeof a), 0);
  struct iovec iovs[3] = {{(void *)"one", 3}, {(void *)"two!", 4}, {(void *)"three", 5}};
  struct mmsghdr mm[3];
  memset(mm, 0, sizeof mm);
  for (int i = 0; i < 3; i++) {
    mm[i].msg_hdr.msg_iov = &iovs[i];
    mm[i].msg_hdr.msg_iovlen = 1;
  }
  CHECK_INT(sendmmsg(u1, mm, 3, 0), 3);
  CHECK_INT(mm[1].msg_len, 4);
  char rb[3][16];
  struct iovec riovs[3] = {{rb[0], 16}, {rb[1], 16}, {rb[2], 16}};
  struct mmsghdr rm[3];
  memset(rm, 0, sizeof rm);
  for (int i = 0; i < 3; i++) {
    rm[i].msg_hdr.msg_iov = &riovs[i];
    rm[i].msg_hdr.msg_iovlen = 1;
  }
  /* MSG_WAITFORONE stops waiting after the first datagram; the count is 3 because all three are
     already queued. */
  CHECK_INT(recvmmsg(u2, rm, 3, MSG_WAITFORONE, NULL), 3);
  CHECK_INT(rm[2].msg_len, 5);
  CHECK(!memcmp(rb[2], "three", 5));
  close(u1);
  close(u2);

  errno = 0;
  CHECK_INT(socket(AF_INET, 99, 0), -1);
  CHECK(errno != 0);
  return check_finish();
}
