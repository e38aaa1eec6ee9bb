/* fork with requests in flight: the child inherits none of them and can
 * use asynchronous I/O on its own; the parent's requests carry on. */
#include <aio.h>
#include <errno.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "../check.h"

static void setup(struct aiocb *cb, int fd, void *buf, size_t n) {
  memset(cb, 0, sizeof *cb);
  cb->aio_fildes = fd;
  cb->aio_buf = buf;
  cb->aio_nbytes = n;
  cb->aio_sigevent.sigev_notify = SIGEV_NONE;
}

static int wait_done(struct aiocb *cb) {
  const struct aiocb *l[1] = {cb};
  while (aio_error(cb) == EINPROGRESS)
    if (aio_suspend(l, 1, NULL) && errno != EINTR) return -1;
  return 0;
}

int main(void) {
  int p[2], q[2];
  CHECK_INT(pipe(p), 0);
  CHECK_INT(pipe(q), 0);
  char b[2][4];
  struct aiocb r[2];
  setup(&r[0], p[0], b[0], 4);
  setup(&r[1], p[0], b[1], 4);
  CHECK_INT(aio_read(&r[0]), 0);
  CHECK_INT(aio_read(&r[1]), 0);

  for (int round = 0; round < 2; round++) {
    pid_t pid = round ? _Fork() : fork();
    if (pid == 0) {
      /* Nothing of the parent's is pending here. */
      int bad = 0;
      if (aio_cancel(p[0], NULL) != AIO_ALLDONE) bad |= 1;
      if (aio_cancel(p[0], &r[0]) != AIO_ALLDONE) bad |= 2;
      /* A request of its own on the same descriptor works. */
      char c[3] = {0};
      struct aiocb own;
      setup(&own, q[0], c, 2);
      if (aio_read(&own)) bad |= 4;
      if (write(q[1], "ok", 2) != 2) bad |= 8;
      if (wait_done(&own) || aio_return(&own) != 2 || memcmp(c, "ok", 2)) bad |= 16;
      setup(&own, p[0], c, 1);
      if (aio_read(&own)) bad |= 32;
      if (aio_cancel(p[0], NULL) != AIO_CANCELED || aio_error(&own) != ECANCELED) bad |= 64;
      _exit(bad);
    }
    CHECK(pid > 0);
    int status = -1;
    CHECK_INT(waitpid(pid, &status, 0), pid);
    CHECK_INT(status, 0);
  }
  /* A child without room for another thread: submission fails with
   * EAGAIN and leaves no queue behind. */
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit lim = {1, RLIM_INFINITY};
    int bad = setrlimit(RLIMIT_AS, &lim) ? 1 : 0;
    char c;
    struct aiocb own;
    setup(&own, q[0], &c, 1);
    errno = 0;
    if (aio_read(&own) != -1 || errno != EAGAIN) bad |= 2;
    if (aio_error(&own) != EAGAIN || aio_return(&own) != -1) bad |= 4;
    if (aio_cancel(q[0], NULL) != AIO_ALLDONE) bad |= 8;
    _exit(bad);
  }
  int status = -1;
  CHECK_INT(waitpid(pid, &status, 0), pid);
  CHECK_INT(status, 0);

  /* The parent's requests are still pending and complete normally. */
  CHECK_INT(aio_error(&r[0]), EINPROGRESS);
  CHECK_INT(write(p[1], "12345678", 8), 8);
  CHECK_INT(wait_done(&r[0]), 0);
  CHECK_INT(wait_done(&r[1]), 0);
  CHECK_INT(aio_return(&r[0]) + aio_return(&r[1]), 8);
  return check_finish();
}
