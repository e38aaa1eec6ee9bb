/* Failures of the descriptor under a stream: a full device, a closed
 * descriptor, a file-size limit cutting a write short, a signal cutting a
 * pipe write short (continued) and a read interrupted by a signal. */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "check.h"
#include "util.h"

static volatile int signals_seen;
static void on_signal(int sig) { (void)sig; signals_seen++; }

static void catch_without_restart(int sig) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigaction(sig, &sa, NULL);
}

static void full_device(void) {
  FILE *f = fopen("/dev/full", "w");
  if (!f) { CHECK_NOTE("no /dev/full; skipped that part\n"); return; }
  CHECK_INT(fputs("abc", f), 0);   /* buffered */
  errno = 0;
  CHECK_INT(fflush(f), EOF);
  CHECK_INT(errno, ENOSPC);
  CHECK(ferror(f));
  CHECK_INT(fputs("def", f), 0);    /* buffered again after the failure */
  CHECK_INT(fclose(f), EOF);        /* the pending bytes fail again */
  f = fopen("/dev/full", "w");
  setvbuf(f, NULL, _IONBF, 0);
  CHECK_INT(fputc('x', f), EOF);
  CHECK_INT(fwrite("abcd", 1, 4, f), 0);
  CHECK_INT(fclose(f), 0);
}

static void closed_descriptor(void) {
  int fd = open("c.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  FILE *f = fdopen(fd, "w");
  close(fd);
  fputs("x", f);
  errno = 0;
  CHECK_INT(fflush(f), EOF);
  CHECK_INT(errno, EBADF);
  CHECK_INT(fclose(f), EOF);
  /* Reading a closed descriptor. */
  fd = open("c.txt", O_RDONLY);
  f = fdopen(fd, "r");
  close(fd);
  CHECK_INT(getc(f), EOF);
  CHECK(ferror(f) && !feof(f));
  fclose(f);
}

/* The kernel accepts part of a write, then refuses: the accepted part
 * stays, the count says how much went. */
static void size_limit(void) {
  struct { unsigned long cur, max; } old, lim;
  signal(SIGXFSZ, SIG_IGN);
  syscall(SYS_prlimit64, 0, 1 /* RLIMIT_FSIZE */, NULL, &old);
  lim.cur = 3000;
  lim.max = old.max;
  if (syscall(SYS_prlimit64, 0, 1, &lim, NULL) != 0) { CHECK_NOTE("no prlimit; skipped\n"); return; }
  static char data[5000];
  memset(data, 'q', sizeof data);
  FILE *f = fopen("limit.txt", "w");
  CHECK_INT(fwrite(data, 1, 1000, f), 1000);   /* buffered */
  CHECK_INT(fwrite(data, 1, 4000, f), 2000);   /* pending 1000 + 2000 accepted */
  CHECK(ferror(f));
  CHECK_INT(errno, EFBIG);
  fclose(f);
  syscall(SYS_prlimit64, 0, 1, &old, NULL);
  char back[6000];
  CHECK_INT(slurp("limit.txt", back, sizeof back), 3000);
}

/* A signal in the middle of a blocking pipe write: the partial count is
 * continued, nothing is lost or repeated. */
static void interrupted_write(void) {
  int p[2];
  pipe(p);
  catch_without_restart(SIGUSR1);
  static char data[200000];
  for (int i = 0; i < (int)sizeof data; i++) data[i] = (char)(i % 251);
  pid_t parent = getpid();
  long child = syscall(SYS_fork);
  if (child == 0) {
    close(p[1]);
    static char got[sizeof data];
    struct { long s, ns; } d = {0, 100000000};
    syscall(SYS_nanosleep, &d, NULL);
    long n = 0, r;
    while (n < 65536 && (r = read(p[0], got + n, 65536 - (size_t)n)) > 0) n += r;
    kill(parent, SIGUSR1);
    syscall(SYS_nanosleep, &d, NULL);
    while ((r = read(p[0], got + n, sizeof got - (size_t)n)) > 0) n += r;
    _exit(n == (long)sizeof data && memcmp(got, data, sizeof data) == 0 ? 0 : 1);
  }
  close(p[0]);
  FILE *f = fdopen(p[1], "w");
  signals_seen = 0;
  CHECK_INT(fwrite(data, 1, sizeof data, f), sizeof data);
  CHECK(!ferror(f));
  CHECK_INT(signals_seen, 1);
  fclose(f);
  int status = -1;
  syscall(SYS_wait4, child, &status, 0, NULL);
  CHECK_INT(status, 0);
}

/* A blocking read interrupted by a signal: EOF with the error indicator
 * and EINTR; after clearerr reading goes on.  The timer repeats, so a
 * signal that comes before the read has begun is followed by one that
 * interrupts it. */
static void interrupted_read(void) {
  int p[2];
  pipe(p);
  catch_without_restart(SIGALRM);
  FILE *f = fdopen(p[0], "r");
  struct { long is, ius, vs, vus; } t = {0, 50000, 0, 50000}, off = {0, 0, 0, 0};
  syscall(SYS_setitimer, 0, &t, NULL);
  errno = 0;
  int c = getc(f);
  int e = errno;
  syscall(SYS_setitimer, 0, &off, NULL);
  CHECK_INT(c, EOF);
  CHECK_INT(e, EINTR);
  CHECK(ferror(f) && !feof(f));
  clearerr(f);
  write(p[1], "ok", 2);
  CHECK_INT(getc(f), 'o');
  CHECK_INT(getc(f), 'k');
  close(p[1]);
  CHECK_INT(getc(f), EOF);
  CHECK(feof(f) && !ferror(f));
  fclose(f);
}

int main(void) {
  full_device();
  closed_descriptor();
  size_limit();
  interrupted_write();
  interrupted_read();
  return check_finish();
}
