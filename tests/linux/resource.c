/* Resource limits (and the sysconf names that report them), usage,
 * priorities, and the identity and group setters, which every thread of
 * the process must follow. */
#define _GNU_SOURCE
#include <errno.h>
#include <grp.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include "check.h"

/* Limits and priorities are changed, read back through more than one call and then restored or
   left to die with a child. The identity test starts its helper threads before any change, then
   lets ask_all wake them so that each reports the credentials the kernel holds for it. One
   semaphore per helper carries requests, and a shared one counts the answers. Results in the seen
   arrays are read only between rounds, and quit is set before the last posts so that the helpers
   return. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)

static void test_limits(void) {
  struct rlimit saved, r;
  CHECK_INT(getrlimit(RLIMIT_NOFILE, &saved), 0);
  CHECK(saved.rlim_cur <= saved.rlim_max);
  struct rlimit kernel;
  /* The raw call with process 0 asks the kernel about ourselves, which gives a value to hold the
     library's answer against. */
  CHECK_INT(syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, 0, &kernel), 0);
  CHECK(kernel.rlim_cur == saved.rlim_cur && kernel.rlim_max == saved.rlim_max);
  CHECK_INT(sysconf(_SC_OPEN_MAX), saved.rlim_cur == RLIM_INFINITY ? -1 : (long)saved.rlim_cur);

  r = saved;
  /* Only the soft limit is lowered. The hard limit stays, so going back up to 200 and then to the
     saved value needs no privilege. */
  r.rlim_cur = 100;
  CHECK_INT(setrlimit(RLIMIT_NOFILE, &r), 0);
  CHECK_INT(getrlimit(RLIMIT_NOFILE, &r), 0);
  CHECK_INT(r.rlim_cur, 100);
  CHECK_INT(sysconf(_SC_OPEN_MAX), 100);
  CHECK_INT(getdtablesize(), 100);
  struct rlimit old;
  r.rlim_cur = 200;
  CHECK_INT(prlimit(getpid(), RLIMIT_NOFILE, &r, &old), 0);
  CHECK_INT(old.rlim_cur, 100);
  CHECK_INT(setrlimit(RLIMIT_NOFILE, &saved), 0);

  /* A soft limit above the hard one must be refused. */
  r.rlim_cur = 10;
  r.rlim_max = 5;
  CHECK_ERR(setrlimit(RLIMIT_NOFILE, &r), EINVAL);
  CHECK_ERR(getrlimit(99, &r), EINVAL);

  /* an infinite soft limit reads as -1 through sysconf */
  struct rlimit nproc;
  CHECK_INT(getrlimit(RLIMIT_NPROC, &nproc), 0);
  CHECK_INT(sysconf(_SC_CHILD_MAX), nproc.rlim_cur == RLIM_INFINITY ? -1 : (long)nproc.rlim_cur);
  /* With an infinite hard limit, an infinite soft limit can be set without privilege. */
  if (nproc.rlim_max == RLIM_INFINITY) {
    struct rlimit inf = {RLIM_INFINITY, RLIM_INFINITY};
    CHECK_INT(setrlimit(RLIMIT_NPROC, &inf), 0);
    /* -1 is also the error return, so errno staying 0 is what marks it as "no limit". */
    errno = 0;
    CHECK_INT(sysconf(_SC_CHILD_MAX), -1);
    CHECK_INT(errno, 0);
    CHECK_INT(setrlimit(RLIMIT_NPROC, &nproc), 0);
  }
}

static void test_usage_and_priority(void) {
  struct rusage u;
  volatile unsigned long spin = 0;
  /* This uses up processor time before usage is read; volatile keeps the loop from being removed. */
  for (unsigned long i = 0; i < 20000000; i++) spin += i;
  CHECK_INT(getrusage(RUSAGE_SELF, &u), 0);
  CHECK(u.ru_utime.tv_usec < 1000000 && u.ru_maxrss > 0);
  CHECK_INT(getrusage(RUSAGE_THREAD, &u), 0);
  CHECK_INT(getrusage(RUSAGE_CHILDREN, &u), 0);
  CHECK_ERR(getrusage(7, &u), EINVAL);

  /* in a child, so the nice value of the test itself stays */
  pid_t pid = fork();
  if (pid == 0) {
    int base = getpriority(PRIO_PROCESS, 0);
    int ok = base >= -20 && base <= 19;
    errno = 0;
    /* The target is capped at 19, the highest nice value: a base of 0 gives 3, and 18 gives 19
       rather than 21. */
    ok &= setpriority(PRIO_PROCESS, 0, base + 3 > 19 ? 19 : base + 3) == 0;
    ok &= getpriority(PRIO_PROCESS, 0) == (base + 3 > 19 ? 19 : base + 3);
    ok &= getpriority(PRIO_PROCESS, getpid()) == getpriority(PRIO_PROCESS, 0);
    ok &= errno == 0;
    /* a nice value of -1 is an answer, not an error.  Going below 0 takes
     * the right to raise priorities, which root in a container may lack;
     * then the refusal is what the kernel gave. */
    errno = 0;
    if (setpriority(PRIO_PROCESS, 0, -1) == 0) {
      errno = 0;
      ok &= getpriority(PRIO_PROCESS, 0) == -1 && errno == 0;
    } else {
      ok &= errno == EACCES || errno == EPERM;
      /* The raw call must fail too, which shows that the refusal came from the kernel. */
      ok &= syscall(SYS_setpriority, PRIO_PROCESS, 0, -1) == -1;
    }
    ok &= getpriority(99, 0) == -1 && errno == EINVAL;
    _exit(ok ? 0 : 1);
  }
  int status;
  waitpid(pid, &status, 0);
  CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

/* Threads that report the credentials the kernel gives each of them. */
enum { helpers = 3 };
static sem_t go[helpers], done;
static volatile int quit;
static long seen_euid[helpers], seen_egid[helpers], seen_groups[helpers];
static gid_t seen_group0[helpers];

static void *reporter(void *arg) {
  int i = (int)(long)arg;
  for (;;) {
    /* sem_wait can be interrupted by a signal, so it is repeated until it succeeds. */
    while (sem_wait(&go[i])) {}
    if (quit) return 0;
    /* Linux keeps credentials per thread, so raw calls made here reveal a change that reached only
       the calling thread. */
    seen_euid[i] = syscall(SYS_geteuid);
    seen_egid[i] = syscall(SYS_getegid);
    gid_t g[8];
    seen_groups[i] = syscall(SYS_getgroups, 8, g);
    seen_group0[i] = seen_groups[i] > 0 ? g[0] : (gid_t)-1;
    sem_post(&done);
  }
}

static void ask_all(void) {
  /* All helpers are released first, then one answer is collected for each. Their order does not
     matter, since each writes only its own slot. */
  for (int i = 0; i < helpers; i++) sem_post(&go[i]);
  for (int i = 0; i < helpers; i++) while (sem_wait(&done)) {}
}

static void test_identities_on_all_threads(void) {
  pthread_t t[helpers];
  sem_init(&done, 0, 0);
  for (int i = 0; i < helpers; i++) {
    sem_init(&go[i], 0, 0);
    pthread_create(&t[i], 0, reporter, (void *)(long)i);
  }
  if (geteuid() == 0) {
    gid_t saved[64];
    int n = getgroups(64, saved);
    CHECK(n >= 0);
    gid_t list[2] = {4201, 4202};
    /* Groups and the group id go first, because after seteuid(4204) the right to change them is
       gone. */
    CHECK_INT(setgroups(2, list), 0);
    CHECK_INT(setegid(4203), 0);
    CHECK_INT(seteuid(4204), 0);
    CHECK_INT(getegid(), 4203);
    CHECK_INT(geteuid(), 4204);
    ask_all();
    for (int i = 0; i < helpers; i++) {
      CHECK_INT(seen_euid[i], 4204);
      CHECK_INT(seen_egid[i], 4203);
      CHECK_INT(seen_groups[i], 2);
      CHECK_INT(seen_group0[i], 4201);
    }
    uid_t r, e, s;
    CHECK_INT(getresuid(&r, &e, &s), 0);
    /* Real and saved ids are still 0, which is what allows the way back through seteuid(0). */
    CHECK(r == 0 && e == 4204 && s == 0);
    /* unprivileged now: the first thread fails and nothing changes */
    CHECK_ERR(setgroups(1, list), EPERM);
    CHECK_ERR(setresgid(1, 1, 1), EPERM);
    /* The user id returns first, since restoring the group ids and the list needs root's rights. */
    CHECK_INT(seteuid(0), 0);
    CHECK_INT(setresgid(0, 0, 0), 0);
    CHECK_INT(setgroups((size_t)n, saved), 0);
    ask_all();
    for (int i = 0; i < helpers; i++) {
      CHECK_INT(seen_euid[i], 0);
      CHECK_INT(seen_egid[i], 0);
      CHECK_INT(seen_groups[i], n);
    }
    gid_t rg, eg, sg;
    CHECK_INT(getresgid(&rg, &eg, &sg), 0);
    CHECK(rg == 0 && eg == 0 && sg == 0);
  } else {
    CHECK_NOTE("not root: only the refused changes are tried\n");
  }
  /* a change nobody may make fails on the first thread with its error, and
     the process lives on */
  pid_t pid = fork();
  if (pid == 0) {
    int ok = 1;
    /* Setting all three ids leaves no saved 0 to return to, so the setters below must fail even
       for a child of root. */
    if (geteuid() == 0) ok &= setresuid(65534, 65534, 65534) == 0;
    pthread_t extra;
    /* Only the calling thread exists after a fork, so the child sets up the semaphore afresh and
       starts a reporter of its own. That gives the refused setters a second thread to deal with. */
    sem_init(&go[0], 0, 0);
    quit = 0;
    ok &= pthread_create(&extra, 0, reporter, 0) == 0;
    errno = 0;
    ok &= setuid(0) == -1 && errno == EPERM;
    ok &= setreuid(0, 0) == -1 && errno == EPERM;
    ok &= geteuid() == 65534 || geteuid() != 0;
    quit = 1;
    sem_post(&go[0]);
    pthread_join(extra, 0);
    _exit(ok ? 0 : 1);
  }
  int status;
  waitpid(pid, &status, 0);
  CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  /* The flag is set before the posts, so each helper sees it on waking and returns, and the joins
     can finish. */
  quit = 1;
  for (int i = 0; i < helpers; i++) sem_post(&go[i]);
  for (int i = 0; i < helpers; i++) pthread_join(t[i], 0);
}

int main(void) {
  test_limits();
  test_usage_and_priority();
  test_identities_on_all_threads();
  return check_finish();
}
