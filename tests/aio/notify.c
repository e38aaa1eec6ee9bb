/* Completion notification by signal (queued, with SI_ASYNCIO and the
 * value) and by a thread running the notification function. */
#include <aio.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

static volatile int thread_value;
static volatile int thread_state = -1;
static struct aiocb tcb;

static void on_done(union sigval v) {
  thread_state = aio_error(&tcb);
  __atomic_store_n(&thread_value, v.sival_int, __ATOMIC_SEQ_CST);
}

int main(void) {
  int p[2];
  CHECK_INT(pipe(p), 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGRTMIN + 1);
  sigaddset(&set, SIGUSR1);
  CHECK_INT(sigprocmask(SIG_BLOCK, &set, NULL), 0);

  /* Two reads on one pipe, each notifying by signal with its own value. */
  char b1[4], b2[4];
  struct aiocb r[2];
  memset(r, 0, sizeof r);
  char *bufs[2] = {b1, b2};
  for (int i = 0; i < 2; i++) {
    r[i].aio_fildes = p[0];
    r[i].aio_buf = bufs[i];
    r[i].aio_nbytes = 4;
    r[i].aio_sigevent.sigev_notify = SIGEV_SIGNAL;
    r[i].aio_sigevent.sigev_signo = SIGRTMIN + 1;
    r[i].aio_sigevent.sigev_value.sival_int = 100 + i;
    CHECK_INT(aio_read(&r[i]), 0);
  }
  CHECK_INT(write(p[1], "abcdefgh", 8), 8);
  int seen = 0;
  for (int i = 0; i < 2; i++) {
    siginfo_t info;
    struct timespec t = {30, 0};
    int s = sigtimedwait(&set, &info, &t);
    CHECK_INT(s, SIGRTMIN + 1);
    if (s != SIGRTMIN + 1) break;
    CHECK_INT(info.si_code, SI_ASYNCIO);
    CHECK_INT(info.si_pid, getpid());
    CHECK_INT(info.si_uid, getuid());
    int k = info.si_value.sival_int - 100;
    CHECK(k == 0 || k == 1);
    if (k == 0 || k == 1) {
      seen |= 1 << k;
      /* The state is final by the time the signal arrives. */
      CHECK_INT(aio_error(&r[k]), 0);
      CHECK_INT(aio_return(&r[k]), 4);
    }
  }
  CHECK_INT(seen, 3);

  /* Thread notification, with attributes given and without. */
  for (int with_attr = 0; with_attr < 2; with_attr++) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 65536);
    memset(&tcb, 0, sizeof tcb);
    tcb.aio_fildes = p[1];
    tcb.aio_buf = "xy";
    tcb.aio_nbytes = 2;
    tcb.aio_sigevent.sigev_notify = SIGEV_THREAD;
    tcb.aio_sigevent.sigev_notify_function = on_done;
    tcb.aio_sigevent.sigev_notify_attributes = with_attr ? &attr : NULL;
    tcb.aio_sigevent.sigev_value.sival_int = 7 + with_attr;
    thread_value = 0;
    thread_state = -1;
    CHECK_INT(aio_write(&tcb), 0);
    for (int i = 0; i < 30000 && !__atomic_load_n(&thread_value, __ATOMIC_SEQ_CST); i++) usleep(1000);
    CHECK_INT(thread_value, 7 + with_attr);
    CHECK_INT(thread_state, 0);
    CHECK_INT(aio_return(&tcb), 2);
    char in[2];
    CHECK_INT(read(p[0], in, 2), 2);
    pthread_attr_destroy(&attr);
  }

  /* Identity changes reach every thread, the workers included, so they
   * must not hang on a worker blocked in a read. */
  char pending_buf[1];
  struct aiocb pending;
  memset(&pending, 0, sizeof pending);
  pending.aio_fildes = p[0];
  pending.aio_buf = pending_buf;
  pending.aio_nbytes = 1;
  pending.aio_sigevent.sigev_notify = SIGEV_NONE;
  CHECK_INT(aio_read(&pending), 0);
  alarm(10);
  CHECK_INT(setgid(getgid()), 0);
  alarm(0);
  CHECK_INT(aio_cancel(p[0], &pending), AIO_CANCELED);

  /* A failing request notifies too. */
  struct aiocb f;
  memset(&f, 0, sizeof f);
  char c;
  f.aio_fildes = p[1];
  f.aio_buf = &c;
  f.aio_nbytes = 1;
  f.aio_sigevent.sigev_notify = SIGEV_SIGNAL;
  f.aio_sigevent.sigev_signo = SIGUSR1;
  CHECK_INT(aio_read(&f), 0);
  struct timespec t = {30, 0};
  CHECK_INT(sigtimedwait(&set, NULL, &t), SIGUSR1);
  CHECK_INT(aio_error(&f), EBADF);
  return check_finish();
}
