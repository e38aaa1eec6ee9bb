/* lio_listio in both modes: waiting, a failing entry, no-ops and null
 * entries, and notification of the whole list by signal and by thread. */
#include <aio.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

static volatile int list_value;

static void on_list(union sigval v) { __atomic_store_n(&list_value, v.sival_int, __ATOMIC_SEQ_CST); }

static void setup(struct aiocb *cb, int fd, int op, void *buf, size_t n, off_t off) {
  memset(cb, 0, sizeof *cb);
  cb->aio_fildes = fd;
  cb->aio_lio_opcode = op;
  cb->aio_buf = buf;
  cb->aio_nbytes = n;
  cb->aio_offset = off;
  cb->aio_sigevent.sigev_notify = SIGEV_NONE;
}

int main(void) {
  char path[] = "/tmp/aio-listio-XXXXXX";
  int fd = mkstemp(path);
  CHECK(fd >= 0);
  unlink(path);

  /* LIO_WAIT: all writes are done on return; null and LIO_NOP are skipped. */
  struct aiocb w[4], nop;
  setup(&w[0], fd, LIO_WRITE, "0123", 4, 0);
  setup(&w[1], fd, LIO_WRITE, "4567", 4, 4);
  setup(&w[2], fd, LIO_WRITE, "89", 2, 8);
  setup(&nop, fd, LIO_NOP, NULL, 0, 0);
  struct aiocb *list[5] = {&w[0], NULL, &w[1], &nop, &w[2]};
  CHECK_INT(lio_listio(LIO_WAIT, list, 5, NULL), 0);
  for (int i = 0; i < 3; i++) CHECK_INT(aio_error(&w[i]), 0);
  CHECK_INT(aio_return(&w[2]), 2);
  char buf[16] = {0};
  CHECK_INT(pread(fd, buf, sizeof buf, 0), 10);
  CHECK_STR(buf, "0123456789");

  /* LIO_WAIT with a failing entry: EIO once all have finished. */
  char r0[4], r1[4];
  int p[2];
  CHECK_INT(pipe(p), 0);
  setup(&w[0], fd, LIO_READ, r0, 4, 2);
  setup(&w[1], p[1], LIO_READ, r1, 4, 0); /* write end: fails with EBADF */
  setup(&w[2], fd, LIO_READ, r1, 0, 0);
  struct aiocb *list2[3] = {&w[0], &w[1], &w[2]};
  errno = 0;
  CHECK_INT(lio_listio(LIO_WAIT, list2, 3, NULL), -1);
  CHECK_INT(errno, EIO);
  CHECK_INT(aio_error(&w[0]), 0);
  CHECK_INT(aio_return(&w[0]), 4);
  CHECK(memcmp(r0, "2345", 4) == 0);
  CHECK_INT(aio_error(&w[1]), EBADF);
  CHECK_INT(aio_error(&w[2]), 0);
  CHECK_INT(aio_return(&w[2]), 0);

  /* Argument errors. */
  errno = 0;
  CHECK_INT(lio_listio(LIO_WAIT, list, -1, NULL), -1);
  CHECK_INT(errno, EINVAL);
  errno = 0;
  CHECK_INT(lio_listio(7, list, 1, NULL), -1);
  CHECK_INT(errno, EINVAL);
  CHECK_INT(lio_listio(LIO_WAIT, list, 0, NULL), 0);

  /* LIO_NOWAIT without notification returns at once; the requests run. */
  setup(&w[0], p[0], LIO_READ, r0, 4, 0);
  struct aiocb *list3[1] = {&w[0]};
  CHECK_INT(lio_listio(LIO_NOWAIT, list3, 1, NULL), 0);
  CHECK_INT(aio_error(&w[0]), EINPROGRESS);
  CHECK_INT(write(p[1], "abcd", 4), 4);
  const struct aiocb *l[1] = {&w[0]};
  while (aio_error(&w[0]) == EINPROGRESS) aio_suspend(l, 1, NULL);
  CHECK_INT(aio_return(&w[0]), 4);

  /* LIO_NOWAIT with a signal for the whole list: it comes after both
   * reads have finished, not after the first. */
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR2);
  sigprocmask(SIG_BLOCK, &set, NULL);
  setup(&w[0], p[0], LIO_READ, r0, 2, 0);
  setup(&w[1], p[0], LIO_READ, r1, 2, 0);
  struct aiocb *list4[2] = {&w[0], &w[1]};
  struct sigevent sev;
  memset(&sev, 0, sizeof sev);
  sev.sigev_notify = SIGEV_SIGNAL;
  sev.sigev_signo = SIGUSR2;
  sev.sigev_value.sival_int = 42;
  CHECK_INT(lio_listio(LIO_NOWAIT, list4, 2, &sev), 0);
  CHECK_INT(write(p[1], "ef", 2), 2);
  struct timespec brief = {0, 30000000};
  CHECK_INT(sigtimedwait(&set, NULL, &brief), -1); /* one read still waits */
  CHECK_INT(write(p[1], "gh", 2), 2);
  siginfo_t info;
  struct timespec t = {30, 0};
  CHECK_INT(sigtimedwait(&set, &info, &t), SIGUSR2);
  CHECK_INT(info.si_code, SI_ASYNCIO);
  CHECK_INT(info.si_value.sival_int, 42);
  CHECK_INT(aio_error(&w[0]), 0);
  CHECK_INT(aio_error(&w[1]), 0);

  /* And by thread. */
  setup(&w[0], fd, LIO_READ, r0, 4, 6);
  setup(&w[1], p[1], LIO_WRITE, "ij", 2, 0);
  memset(&sev, 0, sizeof sev);
  sev.sigev_notify = SIGEV_THREAD;
  sev.sigev_notify_function = on_list;
  sev.sigev_value.sival_int = 9;
  CHECK_INT(lio_listio(LIO_NOWAIT, list4, 2, &sev), 0);
  for (int i = 0; i < 30000 && !__atomic_load_n(&list_value, __ATOMIC_SEQ_CST); i++) usleep(1000);
  CHECK_INT(list_value, 9);
  CHECK_INT(aio_error(&w[0]), 0);
  CHECK_INT(aio_error(&w[1]), 0);
  CHECK(memcmp(r0, "6789", 4) == 0);
  return check_finish();
}
