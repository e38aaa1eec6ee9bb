/* The exec family: a tarn program and host programs run, arguments and
 * environments arrive, the PATH search finds, skips and fails as it
 * should, and fexecve runs an open descriptor. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "../check.h"

extern char **environ;
static char self[512];

/* Runs fn in a child; returns its exit status, or -1 when it did not exit. */
static int run(void (*fn)(void)) {
  pid_t pid = fork();
  if (pid == 0) {
    fn();
    _exit(120);  /* exec failed */
  }
  int status;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

static void write_file(const char *path, const char *text, mode_t mode) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
  CHECK(fd >= 0);
  CHECK_INT(write(fd, text, strlen(text)), (long)strlen(text));
  close(fd);
  chmod(path, mode);
}

static void exec_self_args(void) {
  char *argv[] = {"exec-test", "args", "two words", "", "last", 0};
  execv(self, argv);
}
static void exec_self_env(void) { execle(self, "exec-test", "env", (char *)0, (char *[]){"TARN_EXEC=yes", 0}); }
static void exec_host(void) { execl("/bin/sh", "sh", "-c", "exit 7", (char *)0); }
static void exec_lp(void) { execlp("sh", "sh", "-c", "exit 8", (char *)0); }
static void exec_vp_no_path(void) {
  unsetenv("PATH");
  execvp("sh", (char *[]){"sh", "-c", "exit 9", 0});
}
static void exec_local_leading(void) {
  setenv("PATH", ":/nonexistent", 1);
  execvp("localprog", (char *[]){"localprog", 0});
}
static void exec_local_trailing(void) {
  setenv("PATH", "/nonexistent:", 1);
  execvp("localprog", (char *[]){"localprog", 0});
}
static void exec_past_file(void) {
  setenv("PATH", "plainfile:/nonexistent:/bin:/usr/bin", 1);
  execvp("sh", (char *[]){"sh", "-c", "exit 13", 0});
}
static void exec_fd(void) {
  int fd = open("/bin/sh", O_RDONLY | O_CLOEXEC);
  fexecve(fd, (char *[]){"sh", "-c", "exit 12", 0}, environ);
}

/* The child side, when this program runs itself. */
static int child_mode(int argc, char **argv) {
  if (!strcmp(argv[1], "args")) {
    if (argc != 5 || strcmp(argv[0], "exec-test") || strcmp(argv[2], "two words") || argv[3][0] ||
        strcmp(argv[4], "last") || argv[5])
      return 1;
    return 42;
  }
  if (!strcmp(argv[1], "env")) {
    const char *v = getenv("TARN_EXEC");
    return v && !strcmp(v, "yes") && environ[0] && !environ[1] ? 43 : 1;
  }
  return 2;
}

/* An exec that must fail here, with this error. */
#define EXPECT_FAIL(call, err) do { errno = 0; CHECK_INT((call), -1); CHECK_INT(errno, (err)); } while (0)

int main(int argc, char **argv) {
  if (argc > 1) return child_mode(argc, argv);
  long n = readlink("/proc/self/exe", self, sizeof self - 1);
  CHECK(n > 0);
  self[n > 0 ? n : 0] = 0;

  CHECK_INT(run(exec_self_args), 42);
  CHECK_INT(run(exec_self_env), 43);
  CHECK_INT(run(exec_host), 7);
  CHECK_INT(run(exec_lp), 8);
  CHECK_INT(run(exec_vp_no_path), 9);
  write_file("localprog", "#!/bin/sh\nexit 11\n", 0755);
  CHECK_INT(run(exec_local_leading), 11);
  CHECK_INT(run(exec_local_trailing), 11);
  write_file("plainfile", "", 0644);
  CHECK_INT(run(exec_past_file), 13);
  CHECK_INT(run(exec_fd), 12);

  char cwd[512];
  CHECK(getcwd(cwd, sizeof cwd) != 0);
  char *args[] = {"x", 0};
  char path[1200];

  /* Found but not executable, and absent elsewhere: EACCES. */
  mkdir("noexec", 0755);
  mkdir("good", 0755);
  mkdir("garbage", 0755);
  write_file("noexec/prog", "#!/bin/sh\nexit 0\n", 0644);
  strcpy(path, cwd); strcat(path, "/noexec:/nonexistent");
  setenv("PATH", path, 1);
  EXPECT_FAIL(execvp("prog", args), EACCES);

  /* An error other than ENOENT, ENOTDIR or EACCES ends the search (no
   * shell is tried for a file the kernel cannot run). */
  write_file("garbage/prog", "this is not a program\n", 0755);
  write_file("good/prog", "#!/bin/sh\nexit 0\n", 0755);
  strcpy(path, cwd); strcat(path, "/garbage:"); strcat(path, cwd); strcat(path, "/good");
  setenv("PATH", path, 1);
  EXPECT_FAIL(execvp("prog", args), ENOEXEC);

  /* A name with a slash is never searched. */
  mkdir("good/sub", 0755);
  write_file("good/sub/prog", "#!/bin/sh\nexit 0\n", 0755);
  strcpy(path, cwd); strcat(path, "/good");
  setenv("PATH", path, 1);
  EXPECT_FAIL(execvp("sub/prog", args), ENOENT);

  EXPECT_FAIL(execvp("no-such-program-anywhere", args), ENOENT);
  EXPECT_FAIL(execvp("", args), ENOENT);
  EXPECT_FAIL(execve("/nonexistent/prog", args, environ), ENOENT);
  EXPECT_FAIL(execve("noexec/prog", args, environ), EACCES);
  char long_name[300];
  memset(long_name, 'n', 256);
  long_name[256] = 0;
  EXPECT_FAIL(execvp(long_name, args), ENAMETOOLONG);
  long_name[255] = 0;
  EXPECT_FAIL(execvp(long_name, args), ENOENT);
  EXPECT_FAIL(fexecve(-1, args, environ), EBADF);
  return check_finish();
}
