/* Streams shared between threads: whole calls are never interleaved, the
 * single-byte quick lock, flockfile against other threads, a stream left
 * locked by a thread that ended, and streams opened before and after the
 * first thread. */
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "check.h"
#include "util.h"

#define THREADS 6
#define LINES 3000

static FILE *shared;
static volatile int go;

static void *writer(void *arg) {
  long id = (long)arg;
  while (!go) {
  }
  for (int i = 0; i < LINES; i++) {
    if (i % 3 == 0) fprintf(shared, "<%ld:%d:%s>\n", id, i, "printf");
    else if (i % 3 == 1) fputs(id % 2 ? "<odd line through fputs>\n" : "<even line through fputs>\n", shared);
    else {
      flockfile(shared);
      putc('<', shared);
      for (int k = 0; k < 20; k++) putc('a' + (int)id, shared);
      putc('>', shared);
      putc('\n', shared);
      funlockfile(shared);
    }
  }
  return NULL;
}

static FILE *bytes;
static void *byte_writer(void *arg) {
  (void)arg;
  while (!go) {
  }
  for (int i = 0; i < 20000; i++) putc('x', bytes);
  return NULL;
}

static volatile int holder_has_lock, may_release;
static FILE *contended;
static void *holder(void *arg) {
  (void)arg;
  flockfile(contended);
  fputs("first;", contended);
  holder_has_lock = 1;
  while (!may_release) {
  }
  fputs("second;", contended);
  funlockfile(contended);
  return NULL;
}

static void *leave_locked(void *arg) {
  flockfile((FILE *)arg);
  fputs("pending", (FILE *)arg);
  return NULL;   /* ends while holding the stream */
}

/* A thread cancelled while a stream operation waits in the kernel. */
static FILE *blocked;
static volatile int writing;
static void *blocked_writer(void *arg) {
  static char big[1 << 20];
  (void)arg;
  memset(big, 'b', sizeof big);
  writing = 1;
  fwrite(big, 1, sizeof big, blocked);   /* the pipe fills; writev waits */
  return NULL;
}

static void cancelled_in_write(void) {
  int p[2];
  pipe(p);
  blocked = fdopen(p[1], "w");
  pthread_t t;
  pthread_create(&t, NULL, blocked_writer, NULL);
  while (!writing) {
  }
  struct { long s, ns; } d = {0, 50000000};
  syscall(SYS_nanosleep, &d, NULL);
  pthread_cancel(t);
  void *r;
  pthread_join(t, &r);
  CHECK(r == PTHREAD_CANCELED);
  /* The stream is usable again: the lock went with the thread. */
  CHECK_INT(ftrylockfile(blocked), 0);
  funlockfile(blocked);
  close(p[0]);
  signal(SIGPIPE, SIG_IGN);
  fputs("after", blocked);
  fclose(blocked);
}

int main(void) {
  /* exit flushes a stream that a thread left locked when it ended (in a
   * child, before this process has threads of its own). */
  long pid = syscall(SYS_fork);
  if (pid == 0) {
    FILE *f = fopen("orphan_exit.txt", "w");
    pthread_t o;
    pthread_create(&o, NULL, leave_locked, f);
    pthread_join(o, NULL);
    exit(0);
  }
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, NULL);
  CHECK_INT(status, 0);
  char small[16];
  slurp("orphan_exit.txt", small, sizeof small);
  CHECK_STR(small, "pending");

  /* Opened before the first thread: its locking is switched on then. */
  shared = fopen("shared.txt", "w");
  pthread_t t[THREADS];
  for (long i = 0; i < THREADS; i++) pthread_create(&t[i], NULL, writer, (void *)i);
  go = 1;
  for (int i = 0; i < THREADS; i++) pthread_join(t[i], NULL);
  go = 0;
  CHECK_INT(fclose(shared), 0);
  static char text[THREADS * LINES * 40];
  long n = slurp("shared.txt", text, sizeof text);
  long lines = 0, bad = 0;
  for (char *p = text, *e; p < text + n; p = e + 1) {
    e = memchr(p, '\n', (size_t)(text + n - p));
    if (!e) { bad++; break; }
    lines++;
    if (*p != '<' || e[-1] != '>' || memchr(p + 1, '<', (size_t)(e - p - 1))) bad++;
  }
  CHECK_INT(lines, THREADS * LINES);
  CHECK_INT(bad, 0);

  /* Opened after: the single-byte path takes the quick lock. */
  bytes = fopen("bytes.txt", "w");
  for (long i = 0; i < THREADS; i++) pthread_create(&t[i], NULL, byte_writer, NULL);
  go = 1;
  for (int i = 0; i < THREADS; i++) pthread_join(t[i], NULL);
  fclose(bytes);
  CHECK_INT(slurp("bytes.txt", text, sizeof text), THREADS * 20000);

  /* flockfile keeps other threads out until funlockfile. */
  contended = fopen("contended.txt", "w");
  pthread_t h;
  pthread_create(&h, NULL, holder, NULL);
  while (!holder_has_lock) {
  }
  CHECK_INT(ftrylockfile(contended), -1);
  may_release = 1;
  fputs("third;", contended);   /* waits for the holder */
  pthread_join(h, NULL);
  fclose(contended);
  slurp("contended.txt", text, sizeof text);
  CHECK_STR(text, "first;second;third;");

  /* A thread that ends holding a stream leaves it locked for good. */
  FILE *orphan = fopen("orphan.txt", "w");
  pthread_create(&h, NULL, leave_locked, orphan);
  pthread_join(h, NULL);
  CHECK_INT(ftrylockfile(orphan), -1);

  /* The holder's own lock is recursive, and flockfile/ftrylockfile count. */
  FILE *mine = fopen("mine.txt", "w");
  CHECK_INT(ftrylockfile(mine), 0);
  flockfile(mine);
  fprintf(mine, "%d", 1);
  funlockfile(mine);
  funlockfile(mine);
  CHECK_INT(fclose(mine), 0);

  cancelled_in_write();
  return check_finish();
}
