/* getpass on a real terminal: a child on a new pseudo-terminal prompts,
 * the typed line is not echoed, and the terminal's echo is back on after. */
#include <pty.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include "../check.h"

int main(void) {
  int m;
  pid_t pid = forkpty(&m, NULL, NULL, NULL);
  if (pid < 0) CHECK_SKIP("no pseudo-terminal");
  if (pid == 0) {
    char *p = getpass("Password: ");
    struct termios t;
    int echo_back = tcgetattr(0, &t) == 0 && (t.c_lflag & ECHO);
    const char *msg = p && !strcmp(p, "s3cret word") && echo_back ? "[good]\n" : "[bad]\n";
    if (write(1, msg, strlen(msg)) < 0) _exit(2);
    _exit(0);
  }
  /* Wait for the prompt, then type. */
  char buf[512];
  size_t used = 0;
  while (used < sizeof buf - 1) {
    long n = read(m, buf + used, sizeof buf - 1 - used);
    if (n <= 0) break;
    used += (size_t)n;
    buf[used] = 0;
    if (strstr(buf, "Password: ")) break;
  }
  buf[used] = 0;
  CHECK_STR(buf, "Password: ");
  CHECK_INT(write(m, "s3cret word\n", 12), 12);
  used = 0;
  while (used < sizeof buf - 1) {
    long n = read(m, buf + used, sizeof buf - 1 - used);
    if (n <= 0) break;
    used += (size_t)n;
    buf[used] = 0;
    if (strstr(buf, "]\r\n")) break;
  }
  buf[used] = 0;
  /* The newline getpass writes after the line, then the child's verdict;
   * no echo of the password. */
  CHECK_STR(buf, "\r\n[good]\r\n");
  int status;
  CHECK_INT(waitpid(pid, &status, 0), pid);
  CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(m);
  return check_finish();
}
