/* fscanf on a pipe whose writer sends one byte per write, pausing between
 * them, so that every refill of the stream brings a single byte: numbers,
 * strings and sets are assembled across refills, and the character that
 * ends each field is pushed back for the next read. */
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>

#include "check.h"

static const char input[] = "  -123 4.5e-1x 0x1fZ word  [abc]def 9007199254740993 7";

int main(void) {
  int fds[2];
  if (pipe(fds)) CHECK_SKIP("no pipe");
  long pid = syscall(SYS_fork);
  if (pid < 0) CHECK_SKIP("no fork");
  if (pid == 0) {
    close(fds[0]);
    struct timespec pause = {0, 200000};
    for (size_t i = 0; i < sizeof input - 1; i++) {
      if (write(fds[1], input + i, 1) != 1) _exit(1);
      nanosleep(&pause, NULL);
    }
    _exit(0);
  }
  close(fds[1]);
  FILE *f = fdopen(fds[0], "r");
  CHECK(f != NULL);
  int a = 0, b = 0, n = 0;
  double d = 0;
  char s[32], t[32];
  CHECK_INT(fscanf(f, "%d%lf", &a, &d), 2);
  CHECK_INT(a, -123);
  CHECK(d == 0.45);
  CHECK_INT(fgetc(f), 'x');
  CHECK_INT(fscanf(f, "%i%n", &b, &n), 1);
  CHECK_INT(b, 0x1f);
  CHECK_INT(n, 5);
  CHECK_INT(fscanf(f, "%s", s), 1);
  CHECK_STR(s, "Z");
  CHECK_INT(fscanf(f, "%s [%[a-c]]%s", s, t, s + 16), 3);
  CHECK_STR(s, "word");
  CHECK_STR(t, "abc");
  CHECK_STR(s + 16, "def");
  CHECK_INT(fscanf(f, "%lf %d", &d, &a), 2);
  CHECK(d == 9007199254740992.0);
  CHECK_INT(a, 7);
  CHECK_INT(fscanf(f, "%d", &a), EOF);
  CHECK(feof(f));
  fclose(f);
  int status = 0;
  syscall(SYS_wait4, pid, &status, 0, NULL);
  CHECK_INT(status, 0);
  return check_finish();
}
