/* Cancellation by aio_cancel and by closing the descriptor. */
#include <aio.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

static void setup(struct aiocb *cb, int fd, void *buf, size_t n) {
  memset(cb, 0, sizeof *cb);
  cb->aio_fildes = fd;
  cb->aio_buf = buf;
  cb->aio_nbytes = n;
  cb->aio_sigevent.sigev_notify = SIGEV_NONE;
}

static void on_usr1(int sig) { (void)sig; }

static const struct aiocb *pending_list[1];

static void *suspender(void *arg) {
  (void)arg;
  aio_suspend(pending_list, 1, NULL);
  return (void *)1;
}

/* Signals the waiting thread every 20 ms until it has returned: a signal
 * that comes before the wait has begun is followed by one that ends it. */
static volatile int interrupted;
static void *interrupter(void *arg) {
  while (!interrupted) {
    usleep(20000);
    pthread_kill(*(pthread_t *)arg, SIGUSR1);
  }
  return NULL;
}

int main(void) {
  int p[2];
  CHECK_INT(pipe(p), 0);
  char b[3][4];
  struct aiocb r[3];

  /* One request of several, by its control block. */
  for (int i = 0; i < 3; i++) {
    setup(&r[i], p[0], b[i], 4);
    CHECK_INT(aio_read(&r[i]), 0);
  }
  CHECK_INT(aio_cancel(p[0], &r[1]), AIO_CANCELED);
  CHECK_INT(aio_error(&r[1]), ECANCELED);
  CHECK_INT(aio_return(&r[1]), -1);
  CHECK_INT(aio_error(&r[0]), EINPROGRESS);
  CHECK_INT(aio_error(&r[2]), EINPROGRESS);
  /* Already finished: nothing to cancel. */
  CHECK_INT(aio_cancel(p[0], &r[1]), AIO_ALLDONE);
  /* The rest of the descriptor's requests. */
  CHECK_INT(aio_cancel(p[0], NULL), AIO_CANCELED);
  CHECK_INT(aio_error(&r[0]), ECANCELED);
  CHECK_INT(aio_error(&r[2]), ECANCELED);
  CHECK_INT(aio_cancel(p[0], NULL), AIO_ALLDONE);

  /* A finished request is left alone. */
  setup(&r[0], p[1], "data", 4);
  CHECK_INT(aio_write(&r[0]), 0);
  const struct aiocb *l[1] = {&r[0]};
  while (aio_error(&r[0]) == EINPROGRESS) aio_suspend(l, 1, NULL);
  CHECK_INT(aio_cancel(p[1], &r[0]), AIO_ALLDONE);
  CHECK_INT(aio_return(&r[0]), 4);
  char in[4];
  CHECK_INT(read(p[0], in, 4), 4);

  /* Argument errors. */
  errno = 0;
  CHECK_INT(aio_cancel(p[0], &r[0]), -1);
  CHECK_INT(errno, EINVAL);
  errno = 0;
  CHECK_INT(aio_cancel(1000, NULL), -1);
  CHECK_INT(errno, EBADF);
  errno = 0;
  CHECK_INT(aio_cancel(-1, NULL), -1);
  CHECK_INT(errno, EBADF);

  /* A synchronisation request waiting behind a blocked read is cancelled
   * on its own; the read keeps running. */
  int q[2];
  CHECK_INT(pipe(q), 0);
  setup(&r[0], q[0], b[0], 4);
  CHECK_INT(aio_read(&r[0]), 0);
  setup(&r[1], q[0], NULL, 0);
  CHECK_INT(aio_fsync(O_SYNC, &r[1]), 0);
  CHECK_INT(aio_cancel(q[0], &r[1]), AIO_CANCELED);
  CHECK_INT(aio_error(&r[1]), ECANCELED);
  CHECK_INT(aio_error(&r[0]), EINPROGRESS);
  CHECK_INT(write(q[1], "wxyz", 4), 4);
  l[0] = &r[0];
  while (aio_error(&r[0]) == EINPROGRESS) aio_suspend(l, 1, NULL);
  CHECK_INT(aio_return(&r[0]), 4);

  /* close cancels pending requests before the descriptor goes. */
  setup(&r[0], q[0], b[0], 4);
  setup(&r[1], q[0], b[1], 4);
  CHECK_INT(aio_read(&r[0]), 0);
  CHECK_INT(aio_read(&r[1]), 0);
  CHECK_INT(close(q[0]), 0);
  CHECK_INT(aio_error(&r[0]), ECANCELED);
  CHECK_INT(aio_error(&r[1]), ECANCELED);
  CHECK_INT(aio_return(&r[0]), -1);
  /* The written end still works: nobody reads it any more. */
  signal(SIGPIPE, SIG_IGN);
  errno = 0;
  CHECK_INT(write(q[1], "z", 1), -1);
  CHECK_INT(errno, EPIPE);
  close(q[1]);

  /* aio_suspend is interrupted by a handled signal and is a cancellation
   * point. */
  setup(&r[0], p[0], b[0], 4);
  CHECK_INT(aio_read(&r[0]), 0);
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_usr1;
  CHECK_INT(sigaction(SIGUSR1, &sa, NULL), 0);
  pthread_t self = pthread_self(), t;
  CHECK_INT(pthread_create(&t, NULL, interrupter, &self), 0);
  pending_list[0] = &r[0];
  errno = 0;
  int suspended = aio_suspend(pending_list, 1, NULL);
  int e = errno;
  interrupted = 1;
  pthread_join(t, NULL);
  CHECK_INT(suspended, -1);
  CHECK_INT(e, EINTR);
  CHECK_INT(pthread_create(&t, NULL, suspender, NULL), 0);
  usleep(20000);
  CHECK_INT(pthread_cancel(t), 0);
  void *ret = NULL;
  CHECK_INT(pthread_join(t, &ret), 0);
  CHECK(ret == PTHREAD_CANCELED);
  CHECK_INT(aio_error(&r[0]), EINPROGRESS);
  CHECK_INT(aio_cancel(p[0], NULL), AIO_CANCELED);

  /* Many cancellations in a row leave no queue behind. */
  for (int round = 0; round < 50; round++) {
    setup(&r[0], p[0], b[0], 4);
    CHECK_INT(aio_read(&r[0]), 0);
    CHECK_INT(aio_cancel(p[0], NULL), AIO_CANCELED);
  }
  CHECK_INT(aio_cancel(p[0], NULL), AIO_ALLDONE);
  return check_finish();
}
