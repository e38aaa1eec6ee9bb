/* Start-up and exit of a small dynamically linked program that prints one
 * line, run many times; the figure is the time for the whole batch. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/syscall.h>
#include <time.h>

extern char **environ;

#ifndef RUNS
#define RUNS 500
#endif

static void put(const char *s) { syscall(SYS_write, 1, s, strlen(s)); }

static void put_seconds(double s) {
  char buf[64]; int n = 0;
  long whole = (long)s; long frac = (long)((s - whole) * 1e9);
  char tmp[24]; int k = 0;
  do { tmp[k++] = '0' + whole % 10; whole /= 10; } while (whole);
  while (k) buf[n++] = tmp[--k];
  buf[n++] = '.';
  for (long d = 100000000; d; d /= 10) buf[n++] = '0' + (frac / d) % 10;
  buf[n++] = '\n'; buf[n] = 0;
  put(buf);
}

int main(int argc, char **argv) {
  if (argc > 1) {  /* the child: print one line and exit */
    put("hello, world\n");
    return 0;
  }
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  for (int i = 0; i < RUNS; i++) {
    long pid = syscall(SYS_fork);
    if (pid == 0) {
      long null = syscall(SYS_open, "/dev/null", 1);
      syscall(SYS_dup2, null, 1);
      char *args[] = {argv[0], "child", 0};
      syscall(SYS_execve, argv[0], args, environ);
      syscall(SYS_exit_group, 127);
    }
    int status;
    syscall(SYS_wait4, pid, &status, 0, 0);
    if (status != 0) return 1;
  }
  clock_gettime(CLOCK_MONOTONIC, &b);
  put("metric startup_exit ");
  put_seconds((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9);
  return 0;
}
