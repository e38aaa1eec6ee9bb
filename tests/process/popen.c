/* popen and pclose: reading a command's output, writing its input, the
 * exit status, close-on-exec of the caller's end with and without "e",
 * no pipe end leaking into a later popen's child, and the errors. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include "../check.h"

static const char *read_file(const char *path) {
  static char buf[256];
  int fd = open(path, O_RDONLY);
  long n = fd < 0 ? 0 : read(fd, buf, sizeof buf - 1);
  if (fd >= 0) close(fd);
  buf[n > 0 ? n : 0] = 0;
  return buf;
}

int main(void) {
  char line[128];
  FILE *f = popen("echo hello; echo world; exit 5", "r");
  CHECK(f != 0);
  if (f) {
    CHECK(fgets(line, sizeof line, f) != 0);
    CHECK_STR(line, "hello\n");
    CHECK(fgets(line, sizeof line, f) != 0);
    CHECK_STR(line, "world\n");
    CHECK(fgets(line, sizeof line, f) == 0);
    CHECK((fcntl(fileno(f), F_GETFD) & FD_CLOEXEC) == 0);
    int status = pclose(f);
    CHECK(WIFEXITED(status));
    CHECK_INT(WEXITSTATUS(status), 5);
  }

  f = popen("cat > written.txt", "w");
  CHECK(f != 0);
  if (f) {
    CHECK_INT(fputs("to the command\n", f) >= 0, 1);
    CHECK_INT(pclose(f), 0);
    CHECK_STR(read_file("written.txt"), "to the command\n");
  }

  /* "e" keeps the caller's end close-on-exec. */
  f = popen("true", "re");
  CHECK(f != 0);
  if (f) {
    CHECK((fcntl(fileno(f), F_GETFD) & FD_CLOEXEC) != 0);
    CHECK_INT(pclose(f), 0);
  }

  /* A second command does not inherit the first one's pipe end: the
   * first command sees end of file as soon as the caller closes. */
  FILE *first = popen("cat > first.txt; echo done >> first.txt", "w");
  CHECK(first != 0);
  if (first) {
    char cmd[96];
    strcpy(cmd, "test -e /proc/$$/fd/");
    size_t n = strlen(cmd);
    cmd[n++] = (char)('0' + fileno(first) / 10 % 10);
    cmd[n++] = (char)('0' + fileno(first) % 10);
    strcpy(cmd + n, " && echo leaked || echo clean");
    FILE *second = popen(cmd, "r");
    CHECK(second != 0);
    if (second) {
      CHECK(fgets(line, sizeof line, second) != 0);
      CHECK_STR(line, "clean\n");
      fputs("data\n", first);
      CHECK_INT(pclose(first), 0);
      CHECK_STR(read_file("first.txt"), "data\ndone\n");
      CHECK_INT(pclose(second), 0);
    }
  }

  errno = 0;
  CHECK(popen("true", "x") == 0);
  CHECK_INT(errno, EINVAL);
  errno = 0;
  CHECK(popen("true", "") == 0);
  CHECK_INT(errno, EINVAL);

  /* A stream popen did not make has no command to wait for. */
  f = fopen("written.txt", "r");
  CHECK(f != 0);
  if (f) {
    errno = 0;
    CHECK_INT(pclose(f), -1);
    CHECK_INT(errno, ECHILD);
  }
  int status;
  errno = 0;
  CHECK_INT(waitpid(-1, &status, WNOHANG), -1);
  CHECK_INT(errno, ECHILD);
  return check_finish();
}
