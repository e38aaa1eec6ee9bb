/* The wait functions: statuses of exited, killed, stopped and continued
 * children, WNOHANG, WNOWAIT, waitid's record, wait3/wait4 usage records,
 * and ECHILD. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

static pid_t child_exiting(int code) {
  pid_t pid = fork();
  if (pid == 0) _exit(code);
  return pid;
}

static pid_t child_sleeping(void) {
  pid_t pid = fork();
  if (pid == 0) {
    for (;;) pause();
  }
  return pid;
}

int main(void) {
  int status;

  pid_t pid = child_exiting(3);
  CHECK_INT(waitpid(pid, &status, 0), pid);
  CHECK(WIFEXITED(status) && !WIFSIGNALED(status) && !WIFSTOPPED(status));
  CHECK_INT(WEXITSTATUS(status), 3);

  pid = child_exiting(4);
  CHECK_INT(wait(&status), pid);
  CHECK_INT(WEXITSTATUS(status), 4);
  pid = child_exiting(0);
  CHECK_INT(wait(0), pid);

  /* WNOHANG while the child runs, then its death by a signal. */
  pid = child_sleeping();
  CHECK_INT(waitpid(pid, &status, WNOHANG), 0);
  /* Stopped and continued. */
  kill(pid, SIGSTOP);
  CHECK_INT(waitpid(pid, &status, WUNTRACED), pid);
  CHECK(WIFSTOPPED(status) && !WIFEXITED(status) && !WIFSIGNALED(status));
  CHECK_INT(WSTOPSIG(status), SIGSTOP);
  kill(pid, SIGCONT);
  CHECK_INT(waitpid(pid, &status, WCONTINUED), pid);
  CHECK(WIFCONTINUED(status) && !WIFSTOPPED(status) && !WIFEXITED(status) && !WIFSIGNALED(status));
  kill(pid, SIGTERM);
  CHECK_INT(waitpid(pid, &status, 0), pid);
  CHECK(WIFSIGNALED(status) && !WIFEXITED(status));
  CHECK_INT(WTERMSIG(status), SIGTERM);

  /* waitid: WNOWAIT leaves the child waitable; the record names it. */
  pid = child_exiting(6);
  siginfo_t info;
  memset(&info, 0, sizeof info);
  CHECK_INT(waitid(P_PID, (id_t)pid, &info, WEXITED | WNOWAIT), 0);
  CHECK_INT(info.si_signo, SIGCHLD);
  CHECK_INT(info.si_code, CLD_EXITED);
  CHECK_INT(info.si_pid, pid);
  CHECK_INT(info.si_status, 6);
  memset(&info, 0, sizeof info);
  CHECK_INT(waitid(P_ALL, 0, &info, WEXITED), 0);
  CHECK_INT(info.si_pid, pid);
  CHECK_INT(info.si_status, 6);
  /* WNOHANG with nothing to report leaves si_pid zero. */
  pid = child_sleeping();
  memset(&info, 0, sizeof info);
  CHECK_INT(waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG), 0);
  CHECK_INT(info.si_pid, 0);
  kill(pid, SIGKILL);
  memset(&info, 0, sizeof info);
  CHECK_INT(waitid(P_PID, (id_t)pid, &info, WEXITED), 0);
  CHECK_INT(info.si_code, CLD_KILLED);
  CHECK_INT(info.si_status, SIGKILL);

  /* wait3 and wait4 fill the kernel's usage record (user and system time
   * first: four words). */
  long usage[18];
  memset(usage, 0xff, sizeof usage);
  pid = fork();
  if (pid == 0) {
    struct timespec t0, t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    do clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    while ((t.tv_sec - t0.tv_sec) * 1000000000L + (t.tv_nsec - t0.tv_nsec) < 20000000L);
    _exit(8);
  }
  CHECK_INT(wait4(pid, &status, 0, (struct rusage *)usage), pid);
  CHECK_INT(WEXITSTATUS(status), 8);
  CHECK(usage[0] >= 0 && usage[1] >= 0 && usage[1] < 1000000);
  CHECK(usage[0] * 1000000 + usage[1] + usage[2] * 1000000 + usage[3] >= 10000);
  pid = child_exiting(9);
  memset(usage, 0xff, sizeof usage);
  CHECK_INT(wait3(&status, 0, (struct rusage *)usage), pid);
  CHECK_INT(WEXITSTATUS(status), 9);
  CHECK(usage[1] >= 0 && usage[1] < 1000000);

  /* No children at all. */
  errno = 0;
  CHECK_INT(wait(&status), -1);
  CHECK_INT(errno, ECHILD);
  errno = 0;
  CHECK_INT(waitpid(-1, &status, WNOHANG), -1);
  CHECK_INT(errno, ECHILD);
  errno = 0;
  CHECK_INT(waitpid(getpid(), &status, 0), -1);
  CHECK_INT(errno, ECHILD);
  errno = 0;
  CHECK_INT(waitid(P_ALL, 0, &info, WEXITED), -1);
  CHECK_INT(errno, ECHILD);
  errno = 0;
  CHECK_INT(waitid(P_ALL, 0, &info, 0), -1);
  CHECK_INT(errno, EINVAL);
  return check_finish();
}
