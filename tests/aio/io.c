/* Reads and writes on files and pipes, fsync, appending order, aio_suspend
 * with and without a timeout, and the argument errors. */
#include <aio.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

static void wait_done(struct aiocb *cb) {
  const struct aiocb *list[1] = {cb};
  while (aio_error(cb) == EINPROGRESS) aio_suspend(list, 1, NULL);
}

int main(void) {
  char path[] = "/tmp/aio-io-XXXXXX";
  int fd = mkstemp(path);
  CHECK(fd >= 0);
  unlink(path);

  /* Writes at offsets, out of order, then reads back. */
  static const char *parts[] = {"alpha-", "beta--", "gamma-"};
  struct aiocb w[3];
  memset(w, 0, sizeof w);
  for (int i = 2; i >= 0; i--) {
    w[i].aio_fildes = fd;
    w[i].aio_buf = (void *)parts[i];
    w[i].aio_nbytes = 6;
    w[i].aio_offset = 6 * i;
    w[i].aio_sigevent.sigev_notify = SIGEV_NONE;
    CHECK_INT(aio_write(&w[i]), 0);
  }
  for (int i = 0; i < 3; i++) {
    wait_done(&w[i]);
    CHECK_INT(aio_error(&w[i]), 0);
    CHECK_INT(aio_return(&w[i]), 6);
  }
  struct aiocb s;
  memset(&s, 0, sizeof s);
  s.aio_fildes = fd;
  s.aio_sigevent.sigev_notify = SIGEV_NONE;
  errno = 0;
  CHECK_INT(aio_fsync(O_RDONLY, &s), -1);
  CHECK_INT(errno, EINVAL);
  CHECK_INT(aio_fsync(O_SYNC, &s), 0);
  wait_done(&s);
  CHECK_INT(aio_error(&s), 0);
  CHECK_INT(aio_return(&s), 0);
  CHECK_INT(aio_fsync(O_DSYNC, &s), 0);
  wait_done(&s);
  CHECK_INT(aio_error(&s), 0);

  char buf[32];
  memset(buf, 0, sizeof buf);
  struct aiocb r;
  memset(&r, 0, sizeof r);
  r.aio_fildes = fd;
  r.aio_buf = buf;
  r.aio_nbytes = sizeof buf;
  r.aio_offset = 3;
  r.aio_sigevent.sigev_notify = SIGEV_NONE;
  CHECK_INT(aio_read(&r), 0);
  wait_done(&r);
  CHECK_INT(aio_error(&r), 0);
  CHECK_INT(aio_return(&r), 15);
  CHECK_STR(buf, "ha-beta--gamma-");
  /* The descriptor's own position is untouched by requests at offsets. */
  CHECK_INT(lseek(fd, 0, SEEK_CUR), 0);
  close(fd);

  /* Appending writes land in submission order. */
  char apath[] = "/tmp/aio-append-XXXXXX";
  int afd = mkstemp(apath);
  CHECK(afd >= 0);
  int ap = open(apath, O_WRONLY | O_APPEND);
  unlink(apath);
  enum { appends = 40 };
  static struct aiocb a[appends];
  static char digits[appends][2];
  for (int i = 0; i < appends; i++) {
    digits[i][0] = (char)('0' + i % 10);
    digits[i][1] = (char)('a' + i / 10);
    a[i].aio_fildes = ap;
    a[i].aio_buf = digits[i];
    a[i].aio_nbytes = 2;
    a[i].aio_offset = 0; /* ignored by appending writes */
    a[i].aio_sigevent.sigev_notify = SIGEV_NONE;
    CHECK_INT(aio_write(&a[i]), 0);
  }
  for (int i = 0; i < appends; i++) wait_done(&a[i]);
  char got[2 * appends];
  CHECK_INT(pread(afd, got, sizeof got, 0), 2 * appends);
  int in_order = 1;
  for (int i = 0; i < appends; i++)
    if (got[2 * i] != digits[i][0] || got[2 * i + 1] != digits[i][1]) in_order = 0;
  CHECK(in_order);
  close(ap);
  close(afd);

  /* Pipes: a read waits for data; several requests at once in aio_suspend. */
  int p[2];
  CHECK_INT(pipe(p), 0);
  char pbuf[8] = {0};
  struct aiocb pr;
  memset(&pr, 0, sizeof pr);
  pr.aio_fildes = p[0];
  pr.aio_buf = pbuf;
  pr.aio_nbytes = sizeof pbuf;
  pr.aio_sigevent.sigev_notify = SIGEV_NONE;
  CHECK_INT(aio_read(&pr), 0);
  const struct aiocb *one[1] = {&pr};
  struct timespec zero = {0, 0}, short_wait = {0, 20000000};
  errno = 0;
  CHECK_INT(aio_suspend(one, 1, &zero), -1);
  CHECK_INT(errno, EAGAIN);
  errno = 0;
  CHECK_INT(aio_suspend(one, 1, &short_wait), -1);
  CHECK_INT(errno, EAGAIN);
  CHECK_INT(aio_error(&pr), EINPROGRESS);

  struct aiocb pw;
  memset(&pw, 0, sizeof pw);
  pw.aio_fildes = p[1];
  pw.aio_buf = "pipe!";
  pw.aio_nbytes = 5;
  pw.aio_sigevent.sigev_notify = SIGEV_NONE;
  CHECK_INT(aio_write(&pw), 0);
  const struct aiocb *both[3] = {&pr, NULL, &pw};
  struct timespec long_wait = {30, 0};
  CHECK_INT(aio_suspend(both, 3, &long_wait), 0);
  CHECK((aio_error(&pr) != EINPROGRESS) + (aio_error(&pw) != EINPROGRESS) >= 1);
  /* Drop whichever finished and wait for the other. */
  if (aio_error(&pr) != EINPROGRESS) both[0] = NULL;
  if (aio_error(&pw) != EINPROGRESS) both[2] = NULL;
  if (both[0] || both[2]) CHECK_INT(aio_suspend(both, 3, &long_wait), 0);
  CHECK_INT(aio_error(&pr), 0);
  CHECK_INT(aio_error(&pw), 0);
  CHECK_INT(aio_return(&pw), 5);
  CHECK_INT(aio_return(&pr), 5);
  CHECK_STR(pbuf, "pipe!");

  /* A read at end of file returns 0; a read from a write-only end fails. */
  struct aiocb bad;
  memset(&bad, 0, sizeof bad);
  bad.aio_fildes = p[1];
  bad.aio_buf = pbuf;
  bad.aio_nbytes = 1;
  bad.aio_sigevent.sigev_notify = SIGEV_NONE;
  CHECK_INT(aio_read(&bad), 0);
  wait_done(&bad);
  CHECK_INT(aio_error(&bad), EBADF);
  CHECK_INT(aio_return(&bad), -1);
  close(p[1]);
  pr.aio_nbytes = 1;
  CHECK_INT(aio_read(&pr), 0);
  wait_done(&pr);
  CHECK_INT(aio_error(&pr), 0);
  CHECK_INT(aio_return(&pr), 0);
  close(p[0]);

  /* On a socket a write does not wait behind a pending read of the same
   * descriptor: the answer the read waits for may depend on it. */
  int sv[2];
  CHECK_INT(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  char answer[4] = {0};
  struct aiocb sr, sw;
  memset(&sr, 0, sizeof sr);
  sr.aio_fildes = sv[0];
  sr.aio_buf = answer;
  sr.aio_nbytes = 3;
  sr.aio_sigevent.sigev_notify = SIGEV_NONE;
  sw = sr;
  sw.aio_buf = "ask";
  CHECK_INT(aio_read(&sr), 0);
  CHECK_INT(aio_write(&sw), 0);
  char question[4] = {0};
  CHECK_INT(read(sv[1], question, 3), 3);
  CHECK_STR(question, "ask");
  CHECK_INT(write(sv[1], "yes", 3), 3);
  wait_done(&sr);
  wait_done(&sw);
  CHECK_STR(answer, "yes");
  CHECK_INT(aio_return(&sw), 3);
  close(sv[0]);
  close(sv[1]);

  /* Submission on a closed descriptor fails at once (close took the
   * descriptor's queue away, so the descriptor is checked). */
  errno = 0;
  CHECK_INT(aio_read(&pr), -1);
  CHECK_INT(errno, EBADF);
  CHECK_INT(aio_error(&pr), EBADF);
  CHECK_INT(aio_return(&pr), -1);
  bad.aio_fildes = -1;
  errno = 0;
  CHECK_INT(aio_write(&bad), -1);
  CHECK_INT(errno, EBADF);
  errno = 0;
  CHECK_INT(aio_suspend(one, -1, NULL), -1);
  CHECK_INT(errno, EINVAL);
  /* With nothing listed and a timeout, aio_suspend just sleeps. */
  CHECK_INT(aio_suspend(one, 0, &zero), -1);
  CHECK_INT(errno, EAGAIN);
  return check_finish();
}
