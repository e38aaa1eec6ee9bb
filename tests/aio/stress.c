/* Several threads submitting, completing and cancelling requests at once,
 * on descriptors of their own and on one shared file: every request ends
 * either complete with the right data or cancelled, and nothing hangs. */
#include <aio.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "../check.h"

enum { threads = 4, rounds = 150 };
static int shared_fd;
static volatile int bad[threads];

static void setup(struct aiocb *cb, int fd, void *buf, size_t n, off_t off) {
  memset(cb, 0, sizeof *cb);
  cb->aio_fildes = fd;
  cb->aio_buf = buf;
  cb->aio_nbytes = n;
  cb->aio_offset = off;
  cb->aio_sigevent.sigev_notify = SIGEV_NONE;
}

static void *run(void *arg) {
  int id = (int)(long)arg;
  for (int i = 0; i < rounds; i++) {
    int p[2];
    if (pipe(p)) { bad[id] |= 1; break; }
    char in[2][4], out[4] = {(char)('a' + id), (char)('0' + i % 10), 'x', 'y'};
    struct aiocb r[2], w, f;
    setup(&r[0], p[0], in[0], 4, 0);
    setup(&r[1], p[0], in[1], 4, 0);
    setup(&w, p[1], out, 4, 0);
    char fbuf[8];
    setup(&f, shared_fd, fbuf, 8, 8 * (i % 16));
    if (aio_read(&r[0]) || aio_read(&r[1]) || aio_read(&f)) { bad[id] |= 2; break; }
    if (aio_write(&w)) { bad[id] |= 4; break; }
    const struct aiocb *l[2] = {&r[0], &r[1]};
    if (aio_suspend(l, 2, NULL)) bad[id] |= 8;
    /* One read got the data (or both are still racing for it); cancel
     * what is left, by block or by closing the descriptor. */
    if (i % 2) {
      int c = aio_cancel(p[0], NULL);
      if (c != AIO_CANCELED && c != AIO_ALLDONE) bad[id] |= 16;
      close(p[0]);
    } else {
      close(p[0]);
    }
    int got = 0, cancelled = 0;
    for (int k = 0; k < 2; k++) {
      int e = aio_error(&r[k]);
      if (e == 0 && aio_return(&r[k]) == 4 && !memcmp(in[k], out, 4)) got++;
      else if (e == ECANCELED && aio_return(&r[k]) == -1) cancelled++;
    }
    if (got != 1 || cancelled != 1) bad[id] |= 32;
    const struct aiocb *lw[2] = {&w, &f};
    while (aio_error(&w) == EINPROGRESS || aio_error(&f) == EINPROGRESS) aio_suspend(lw, 2, NULL);
    if (aio_return(&w) != 4) bad[id] |= 64;
    long want = 8 * (i % 16);
    if (aio_return(&f) != 8 || fbuf[0] != (char)('A' + want / 8)) bad[id] |= 128;
    close(p[1]);
  }
  return NULL;
}

int main(void) {
  char path[] = "/tmp/aio-stress-XXXXXX";
  shared_fd = mkstemp(path);
  CHECK(shared_fd >= 0);
  unlink(path);
  char data[128];
  for (int i = 0; i < 128; i++) data[i] = (char)('A' + i / 8);
  CHECK_INT(write(shared_fd, data, sizeof data), 128);
  pthread_t t[threads];
  for (long i = 0; i < threads; i++) CHECK_INT(pthread_create(&t[i], NULL, run, (void *)i), 0);
  for (int i = 0; i < threads; i++) {
    pthread_join(t[i], NULL);
    CHECK_INT(bad[i], 0);
  }
  close(shared_fd);
  return check_finish();
}
