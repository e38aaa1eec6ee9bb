/* posix_spawn: file actions (open, dup2, close, chdir, fchdir, and the
 * error pipe's descriptor as a target), signal defaults and masks,
 * process groups and sessions, error reports, attribute checks. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "../check.h"

/* Run without arguments, the program tests posix_spawn; run as "report", it is the child that
   prints its own signal state, group and session. The tests build file actions and attributes,
   spawn a shell or this same program, and wait for it through the helpers. What the child did is
   judged from its wait status and from files it wrote in the current directory, which therefore
   must be writable. Each test has to reap its children, because errors checks that none are left,
   and long_path comes last because it replaces PATH for the whole process. */
extern char **environ;
/* Path of this executable, which main must fill in before the first spawn_report. */
static char self[512];

static const char *read_file(const char *path) {
  /* The buffer is shared by all calls, so a result holds only until the next one. A file that
     cannot be opened reads as "", the same as an empty file. */
  static char buf[4096];
  int fd = open(path, O_RDONLY);
  long n = fd < 0 ? 0 : read(fd, buf, sizeof buf - 1);
  if (fd >= 0) close(fd);
  buf[n > 0 ? n : 0] = 0;
  return buf;
}

static int wait_for(pid_t pid) {
  int status = -1;
  CHECK_INT(waitpid(pid, &status, 0), pid);
  return status;
}

/* Spawns argv with the actions and attributes; returns the wait status,
 * or -1000 - error when posix_spawn fails. */
static int spawn_wait(const char *path, posix_spawn_file_actions_t *fa, posix_spawnattr_t *at, char **argv) {
  pid_t pid = -1;
  int e = posix_spawn(&pid, path, fa, at, argv, environ);
  /* posix_spawn returns the error number itself. ENOENT (2) becomes -1002, which cannot be
     confused with a wait status: exit code 3, for instance, is 768. */
  if (e) return -1000 - e;
  return wait_for(pid);
}

static int sh_wait(const char *cmd, posix_spawn_file_actions_t *fa, posix_spawnattr_t *at) {
  char *argv[] = {"sh", "-c", (char *)cmd, 0};
  return spawn_wait("/bin/sh", fa, at, argv);
}

/* The child side: reports dispositions, mask, group and session. */
static int report(void) {
  static const int sigs[] = {SIGUSR1, SIGUSR2, SIGHUP, SIGINT};
  char out[32];
  int n = 0;
  for (int i = 0; i < 4; i++) {
    struct sigaction sa;
    sigaction(sigs[i], 0, &sa);
    /* exec resets caught signals to the default, so 'H' would mean a handler address survived into
       the new program. The letters follow the order of sigs. */
    out[n++] = sa.sa_handler == SIG_DFL ? 'D' : sa.sa_handler == SIG_IGN ? 'I' : 'H';
  }
  out[n++] = ' ';
  sigset_t mask;
  /* With a null set nothing is changed and the current mask is only read. */
  sigprocmask(SIG_BLOCK, 0, &mask);
  /* sigismember gives 0 or 1, so each signal adds one digit: "001" means that only SIGTERM is
     blocked. */
  out[n++] = (char)('0' + sigismember(&mask, SIGUSR1));
  out[n++] = (char)('0' + sigismember(&mask, SIGUSR2));
  out[n++] = (char)('0' + sigismember(&mask, SIGTERM));
  out[n++] = ' ';
  out[n++] = getpgrp() == getpid() ? 'g' : '-';
  out[n++] = getsid(0) == getpid() ? 's' : '-';
  out[n++] = '\n';
  /* A short or failed write becomes exit status 1, which spawn_report notices through the wait
     status. */
  return write(1, out, (size_t)n) == n ? 0 : 1;
}

/* Runs the reporter with stdout on "report.txt" and returns its line. */
static const char *spawn_report(posix_spawnattr_t *at) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  /* Descriptor 1 is replaced in the child only, so the test's own output is unaffected. O_TRUNC
     keeps an earlier report from being read again. */
  CHECK_INT(posix_spawn_file_actions_addopen(&fa, 1, "report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 0);
  char *argv[] = {"spawn", "report", 0};
  CHECK_INT(spawn_wait(self, &fa, at, argv), 0);
  posix_spawn_file_actions_destroy(&fa);
  return read_file("report.txt");
}

/* Does nothing when called; it serves as a disposition that is neither SIG_DFL nor SIG_IGN. */
static void on_signal(int sig) { (void)sig; }

static void signals_and_groups(void) {
  struct sigaction sa = {0};
  sa.sa_handler = on_signal;
  sigaction(SIGUSR1, &sa, 0);
  sigaction(SIGHUP, &sa, 0);
  /* This is the one ignored signal, the 'I' in "DIDD". SIGINT is not set here, so its 'D' relies
     on the test having been started with the default action. */
  signal(SIGUSR2, SIG_IGN);
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigprocmask(SIG_BLOCK, &block, &old);

  /* Handlers go back to default, ignored signals stay ignored, the
   * caller's mask is inherited (not the all-blocked one used inside). */
  CHECK_STR(spawn_report(0), "DIDD 001 --\n");

  posix_spawnattr_t at;
  CHECK_INT(posix_spawnattr_init(&at), 0);
  sigset_t s;
  sigemptyset(&s);
  /* Naming SIGUSR2 here turns its inherited 'I' into 'D', giving "DDDD". */
  sigaddset(&s, SIGUSR2);
  CHECK_INT(posix_spawnattr_setsigdefault(&at, &s), 0);
  sigemptyset(&s);
  /* The mask attribute replaces the inherited mask instead of adding to it: SIGUSR1 becomes
     blocked and SIGTERM no longer is, hence "100". */
  sigaddset(&s, SIGUSR1);
  CHECK_INT(posix_spawnattr_setsigmask(&at, &s), 0);
  CHECK_INT(posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK), 0);
  CHECK_STR(spawn_report(&at), "DDDD 100 --\n");

  /* Setting the flags replaces the old ones. The signal sets are still stored in the attributes
     but no longer apply, so the report returns to "DIDD 001". */
  CHECK_INT(posix_spawnattr_setflags(&at, POSIX_SPAWN_SETPGROUP), 0);
  /* Group 0 asks for a new group whose id is the child's own pid, which the report shows as 'g'. */
  CHECK_INT(posix_spawnattr_setpgroup(&at, 0), 0);
  CHECK_STR(spawn_report(&at), "DIDD 001 g-\n");
  /* A session leader also leads a new process group, so both letters appear although SETPGROUP is
     no longer set. */
  CHECK_INT(posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSID), 0);
  CHECK_STR(spawn_report(&at), "DIDD 001 gs\n");
  /* The report does not show user or group ids; this checks that the flag lets the spawn succeed
     and disturbs nothing else. */
  CHECK_INT(posix_spawnattr_setflags(&at, POSIX_SPAWN_RESETIDS), 0);
  CHECK_STR(spawn_report(&at), "DIDD 001 --\n");
  posix_spawnattr_destroy(&at);

  /* Later tests spawn children too, and these would inherit the blocked SIGTERM and the
     dispositions set above. */
  sigprocmask(SIG_SETMASK, &old, 0);
  signal(SIGUSR1, SIG_DFL);
  signal(SIGUSR2, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
}

static int lowest_free_fd(void) {
  /* dup picks the lowest free number, and closing it frees that number again. The answer holds
     only until something else is opened, and descriptor 0 must be open. */
  int fd = dup(0);
  close(fd);
  return fd;
}

static void file_actions(void) {
  posix_spawn_file_actions_t fa;
  char cmd[128];

  /* open onto 1, then dup2 1 onto 2: both streams reach the file. */
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "both.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  /* Actions run in the order added, so 1 already refers to the file here. Both descriptors then
     share one file offset, which makes "err" follow "out" instead of overwriting it. */
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  CHECK_INT(sh_wait("echo out; echo err >&2", &fa, 0), 0);
  CHECK_STR(read_file("both.txt"), "out\nerr\n");
  posix_spawn_file_actions_destroy(&fa);

  /* dup2 of a descriptor onto itself clears close-on-exec; without the
   * action the shell does not have it. */
  int fd = open("kept.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  strcpy(cmd, "echo kept >&");
  /* "echo kept >&" is 12 characters long, so the digit replaces the terminator: descriptor 3 gives
     "echo kept >&3". This and the commands below work only for descriptors 0 to 9. */
  cmd[12] = (char)('0' + fd);
  cmd[13] = 0;
  posix_spawn_file_actions_init(&fa);
  /* Hides the shell's complaint about the bad descriptor. */
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  CHECK(sh_wait(cmd, &fa, 0) != 0);
  CHECK_STR(read_file("kept.txt"), "");
  /* Added to the same list, so the second spawn repeats the open of 2 and then runs this action. */
  posix_spawn_file_actions_adddup2(&fa, fd, fd);
  CHECK_INT(sh_wait(cmd, &fa, 0), 0);
  CHECK_STR(read_file("kept.txt"), "kept\n");
  posix_spawn_file_actions_destroy(&fa);
  CHECK((fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0);  /* the parent's flag is untouched */

  /* Targets that are the error pipe's descriptors (the two lowest free
   * ones when posix_spawn runs) still work: the pipe moves away first. */
  int base = lowest_free_fd();
  for (int target = base; target <= base + 1; target++) {
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, target);
    strcpy(cmd, "echo moved >&");
    cmd[13] = (char)('0' + target);
    cmd[14] = 0;
    /* The child writes through the parent's open file and moves its offset; after "kept\n" it
       stands at 5. Truncating without seeking back would put "moved" behind five zero bytes, and
       read_file's string would look empty. */
    ftruncate(fd, 0);
    lseek(fd, 0, SEEK_SET);
    CHECK_INT(sh_wait(cmd, &fa, 0), 0);
    CHECK_STR(read_file("kept.txt"), "moved\n");
    posix_spawn_file_actions_destroy(&fa);

    posix_spawn_file_actions_init(&fa);
    /* Same targets, but reached by an open action instead of a dup2. */
    posix_spawn_file_actions_addopen(&fa, target, "opened.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    strcpy(cmd, "echo opened >&");
    cmd[14] = (char)('0' + target);
    cmd[15] = 0;
    CHECK_INT(sh_wait(cmd, &fa, 0), 0);
    CHECK_STR(read_file("opened.txt"), "opened\n");
    posix_spawn_file_actions_destroy(&fa);
  }
  close(fd);

  /* close: the shell cannot write to a descriptor closed for it. */
  fd = open("closed.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  strcpy(cmd, "echo x >&");
  cmd[9] = (char)('0' + fd);
  cmd[10] = 0;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  /* The file was opened without O_CLOEXEC, so the shell would inherit it if this action did not
     run. */
  posix_spawn_file_actions_addclose(&fa, fd);
  CHECK(sh_wait(cmd, &fa, 0) != 0);
  CHECK_STR(read_file("closed.txt"), "");
  posix_spawn_file_actions_destroy(&fa);
  close(fd);

  /* chdir and fchdir, run in order with the other actions. */
  mkdir("sub", 0755);
  posix_spawn_file_actions_init(&fa);
  /* Opened before the chdir, so pwd.txt lands in the starting directory, while the shell creates
     here.txt inside sub. */
  posix_spawn_file_actions_addopen(&fa, 1, "pwd.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, "sub");
  CHECK_INT(sh_wait("pwd; echo here > here.txt", &fa, 0), 0);
  posix_spawn_file_actions_destroy(&fa);
  const char *pwd = read_file("pwd.txt");
  size_t len = strlen(pwd);
  /* Only the five-character ending "/sub\n" is compared, since the leading part depends on where
     the test runs. The length test keeps the pointer inside the string. */
  CHECK(len > 5 && !strcmp(pwd + len - 5, "/sub\n"));
  CHECK_STR(read_file("sub/here.txt"), "here\n");
  int dir = open("sub", O_RDONLY | O_DIRECTORY);
  posix_spawn_file_actions_init(&fa);
  /* The descriptor is used when the spawn runs, so dir is closed only afterwards. */
  posix_spawn_file_actions_addfchdir_np(&fa, dir);
  CHECK_INT(sh_wait("echo there > there.txt", &fa, 0), 0);
  posix_spawn_file_actions_destroy(&fa);
  close(dir);
  CHECK_STR(read_file("sub/there.txt"), "there\n");
}

static void errors(void) {
  char *argv[] = {"x", 0};
  /* An arbitrary value that must survive, showing that a failed spawn does not store a pid. */
  pid_t pid = 12345;
  CHECK_INT(posix_spawn(&pid, "/nonexistent/program", 0, 0, argv, environ), ENOENT);
  CHECK_INT(pid, 12345);
  int status;
  errno = 0;
  CHECK_INT(waitpid(-1, &status, WNOHANG), -1);  /* the failed child was reaped */
  CHECK_INT(errno, ECHILD);
  int fd = open("noexec", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  close(fd);
  /* The file has no execute bit for anyone, so this holds even for root. A null pid pointer is
     allowed when the caller does not want the id. */
  CHECK_INT(posix_spawn(0, "./noexec", 0, 0, argv, environ), EACCES);
  CHECK_INT(posix_spawnp(0, "no-such-program-anywhere", 0, 0, argv, environ), ENOENT);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  /* From here on the program itself exists; the error comes from an action and must still reach
     the caller as the return value. */
  posix_spawn_file_actions_addopen(&fa, 5, "missing/file", O_RDONLY, 0);
  CHECK_INT(posix_spawn(0, "/bin/true", &fa, 0, argv, environ), ENOENT);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, "missing-dir");
  CHECK_INT(posix_spawn(0, "/bin/true", &fa, 0, argv, environ), ENOENT);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawn_file_actions_init(&fa);
  /* Descriptor 200 is expected not to be open. That shows only when the action runs, so adding it
     succeeds and the spawn fails. */
  posix_spawn_file_actions_adddup2(&fa, 200, 5);
  CHECK_INT(posix_spawn(0, "/bin/true", &fa, 0, argv, environ), EBADF);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addfchdir_np(&fa, 200);
  CHECK_INT(posix_spawn(0, "/bin/true", &fa, 0, argv, environ), EBADF);
  posix_spawn_file_actions_destroy(&fa);
  errno = 0;
  CHECK_INT(waitpid(-1, &status, WNOHANG), -1);
  CHECK_INT(errno, ECHILD);

  posix_spawn_file_actions_init(&fa);
  /* Negative descriptors, by contrast, are refused as soon as the action is added. */
  CHECK_INT(posix_spawn_file_actions_addclose(&fa, -1), EBADF);
  CHECK_INT(posix_spawn_file_actions_adddup2(&fa, -1, 3), EBADF);
  CHECK_INT(posix_spawn_file_actions_adddup2(&fa, 3, -1), EBADF);
  CHECK_INT(posix_spawn_file_actions_addopen(&fa, -1, "x", O_RDONLY, 0), EBADF);
  CHECK_INT(posix_spawn_file_actions_addfchdir_np(&fa, -1), EBADF);
  posix_spawn_file_actions_destroy(&fa);

  posix_spawnattr_t at;
  posix_spawnattr_init(&at);
  /* Preset to a nonzero value so that the 0 checked below must come from the call. */
  short flags = 99;
  CHECK_INT(posix_spawnattr_getflags(&at, &flags), 0);
  CHECK_INT(flags, 0);
  /* Bits 0 to 7 are accepted, so 255 passes, while 256 and -1 both carry bits above them. */
  CHECK_INT(posix_spawnattr_setflags(&at, 256), EINVAL);
  CHECK_INT(posix_spawnattr_setflags(&at, -1), EINVAL);
  CHECK_INT(posix_spawnattr_setflags(&at, 255), 0);
  CHECK_INT(posix_spawnattr_getflags(&at, &flags), 0);
  CHECK_INT(flags, 255);
  pid_t group = 0;
  posix_spawnattr_setpgroup(&at, 77);
  posix_spawnattr_getpgroup(&at, &group);
  CHECK_INT(group, 77);
  struct sched_param param = {0};
  int policy;
  /* The scheduling attributes are expected to be unsupported, for setters and getters alike. */
  CHECK_INT(posix_spawnattr_setschedparam(&at, &param), ENOSYS);
  CHECK_INT(posix_spawnattr_getschedparam(&at, &param), ENOSYS);
  CHECK_INT(posix_spawnattr_setschedpolicy(&at, 0), ENOSYS);
  CHECK_INT(posix_spawnattr_getschedpolicy(&at, &policy), ENOSYS);
  posix_spawnattr_destroy(&at);
}

/* posix_spawnp with PATH near its longest: the search buffer still fits
 * the child's stack. */
static void long_path(void) {
  static char path[4200];
  size_t n = 0;
  while (n < 4000) {
    /* Each entry is 23 bytes, so the loop ends after 174 rounds at 4002. With the 13-byte tail and
       its terminator that makes 4016, within the array. memcpy adds no terminator; the strcpy
       below does. */
    memcpy(path + n, "/nonexistent-directory:", 23);
    n += 23;
  }
  strcpy(path + n, "/bin:/usr/bin");
  setenv("PATH", path, 1);
  char *argv[] = {"sh", "-c", "exit 5", 0};
  pid_t pid;
  CHECK_INT(posix_spawnp(&pid, "sh", 0, 0, argv, environ), 0);
  int status = wait_for(pid);
  CHECK(WIFEXITED(status));
  /* Status 5 proves that the search went past every missing directory and really ran sh. */
  CHECK_INT(WEXITSTATUS(status), 5);
}

int main(int argc, char **argv) {
  /* Must come before any test, or each spawned reporter would run the whole suite again. */
  if (argc > 1 && !strcmp(argv[1], "report")) return report();
  long n = readlink("/proc/self/exe", self, sizeof self - 1);
  CHECK(n > 0);
  /* readlink does not terminate its result, which is why one byte was held back above. */
  self[n > 0 ? n : 0] = 0;
  signals_and_groups();
  file_actions();
  errors();
  long_path();
  return check_finish();
}
