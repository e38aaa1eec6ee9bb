/* system from threads: a thread cancelled while it waits leaves no
 * command behind and the caller's SIGINT/SIGQUIT actions as they were;
 * overlapping calls from several threads restore them too. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

static void on_interrupt(int sig) { (void)sig; }

static void *run_long(void *arg) {
  (void)arg;
  system("sleep 20");
  return 0;
}

static void *run_short(void *arg) {
  long i = (long)arg;
  for (int k = 0; k < 5; k++) {
    int status = system(i & 1 ? "exit 2" : "sleep 0.01; exit 2");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 2) return (void *)1;
  }
  return 0;
}

static void check_actions(const char *when) {
  struct sigaction now;
  sigaction(SIGINT, 0, &now);
  CHECK_MSG(now.sa_handler == on_interrupt, when);
  sigaction(SIGQUIT, 0, &now);
  CHECK_MSG(now.sa_handler == on_interrupt, when);
}

int main(void) {
  struct sigaction sa = {0};
  sa.sa_handler = on_interrupt;
  sigaction(SIGINT, &sa, 0);
  sigaction(SIGQUIT, &sa, 0);

  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, run_long, 0), 0);
  struct timespec pause = {0, 200000000};
  nanosleep(&pause, 0);
  CHECK_INT(pthread_cancel(t), 0);
  void *result = 0;
  CHECK_INT(pthread_join(t, &result), 0);
  CHECK(result == PTHREAD_CANCELED);
  check_actions("after cancellation");
  int status;
  errno = 0;
  CHECK_INT(waitpid(-1, &status, WNOHANG), -1);  /* the command was killed and reaped */
  CHECK_INT(errno, ECHILD);

  pthread_t many[6];
  for (long i = 0; i < 6; i++) CHECK_INT(pthread_create(&many[i], 0, run_short, (void *)i), 0);
  for (int i = 0; i < 6; i++) {
    CHECK_INT(pthread_join(many[i], &result), 0);
    CHECK(result == 0);
  }
  check_actions("after overlapping calls");
  return check_finish();
}
