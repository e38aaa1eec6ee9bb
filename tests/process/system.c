/* system: exit statuses, the null command, death by a signal, SIGINT and
 * SIGQUIT ignored in the caller only while the command runs, and the
 * caller's SIGCHLD left alone. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include "../check.h"

static volatile int interrupts, children;
static void on_interrupt(int sig) { (void)sig; interrupts++; }
static void on_child(int sig) { (void)sig; children++; }

int main(void) {
  CHECK_INT(system(0), 1);
  int status = system("exit 3");
  CHECK(WIFEXITED(status));
  CHECK_INT(WEXITSTATUS(status), 3);
  CHECK_INT(system("true"), 0);
  status = system("kill -TERM $$");
  CHECK(WIFSIGNALED(status));
  CHECK_INT(WTERMSIG(status), SIGTERM);
  status = system("exit 300");
  CHECK_INT(WEXITSTATUS(status), 44);

  /* The command interrupts its parent: the caller ignores it meanwhile,
   * while the command itself has the default action back. */
  struct sigaction sa = {0}, now;
  sa.sa_handler = on_interrupt;
  sigaction(SIGINT, &sa, 0);
  sigaction(SIGQUIT, &sa, 0);
  status = system("kill -INT $PPID; kill -QUIT $PPID; exit 4");
  CHECK_INT(WEXITSTATUS(status), 4);
  CHECK_INT(interrupts, 0);
  sigaction(SIGINT, 0, &now);
  CHECK(now.sa_handler == on_interrupt);
  sigaction(SIGQUIT, 0, &now);
  CHECK(now.sa_handler == on_interrupt);
  status = system("kill -INT $$; exit 0");
  CHECK(WIFSIGNALED(status));
  CHECK_INT(WTERMSIG(status), SIGINT);
  kill(getpid(), SIGINT);
  CHECK_INT(interrupts, 1);

  /* A caller that ignores SIGINT passes that on to the command. */
  signal(SIGINT, SIG_IGN);
  status = system("kill -INT $$; exit 5");
  CHECK(WIFEXITED(status));
  CHECK_INT(WEXITSTATUS(status), 5);
  signal(SIGINT, SIG_DFL);

  /* SIGCHLD is blocked while system waits and comes back afterwards; the
   * mask is as it was. */
  signal(SIGCHLD, on_child);
  CHECK_INT(system("exit 0"), 0);
  CHECK_INT(children, 1);
  sigset_t mask;
  sigprocmask(SIG_BLOCK, 0, &mask);
  CHECK(!sigismember(&mask, SIGCHLD));
  signal(SIGCHLD, SIG_DFL);

  errno = 0;
  CHECK_INT(waitpid(-1, &status, WNOHANG), -1);
  CHECK_INT(errno, ECHILD);
  return check_finish();
}
