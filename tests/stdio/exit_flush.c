/* exit flushes every stream (after the atexit handlers, which may still
 * write); _Exit and quick_exit flush nothing. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "check.h"
#include "util.h"

static FILE *late;

static void handler(void) { fputs("from handler;", late); }

/* Runs `how` in a child whose stdout and a file stream have pending
 * output; returns what reached the pipe and the file. */
static void run_child(int how, char *piped, char *filed) {
  int p[2];
  pipe(p);
  long pid = syscall(SYS_fork);
  if (pid == 0) {
    close(p[0]);
    dup2(p[1], 1);
    close(p[1]);
    FILE *f = fopen("exit.txt", "w");
    late = f;
    fputs("file data;", f);
    setvbuf(stdout, NULL, _IOFBF, 0);
    fputs("stdout data;", stdout);
    /* A stream in reading mode gives back its read-ahead at exit. */
    FILE *r = fopen("exit.txt", "r");
    (void)r;
    atexit(handler);
    if (how == 0) exit(3);
    if (how == 1) _Exit(3);
    quick_exit(3);
  }
  close(p[1]);
  int status = 0;
  syscall(SYS_wait4, pid, &status, 0, NULL);
  CHECK_INT(status, 3 << 8);
  long n = drain_fd(p[0], piped, 100);
  piped[n < 0 ? 0 : n] = 0;
  close(p[0]);
  slurp("exit.txt", filed, 100);
}

int main(void) {
  char piped[128], filed[128];
  run_child(0, piped, filed);
  CHECK_STR(piped, "stdout data;");
  CHECK_STR(filed, "file data;from handler;");
  run_child(1, piped, filed);
  CHECK_STR(piped, "");
  CHECK_STR(filed, "");
  run_child(2, piped, filed);
  CHECK_STR(piped, "");
  CHECK_STR(filed, "");

  /* Read-ahead is given back: a child reads one byte of its inherited
   * stdin and exits; the parent's descriptor offset shows one byte used. */
  write_file("in.txt", "abcdef", 6);
  int fd = open("in.txt", 0);
  long pid = syscall(SYS_fork);
  if (pid == 0) {
    dup2(fd, 0);
    getchar();
    exit(0);
  }
  syscall(SYS_wait4, pid, NULL, 0, NULL);
  CHECK_INT(lseek(fd, 0, SEEK_CUR), 1);
  return check_finish();
}
