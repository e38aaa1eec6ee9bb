/* The fallbacks for kernels without the newer system calls: a seccomp
 * filter in a child process makes those calls fail as such a kernel would,
 * and the wrappers must still give the documented results.  The same
 * filters make a close fail with EINTR, which close reports as success. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>
#include "check.h"

/* Runs each group of wrapper checks under a set of rules that makes chosen system calls fail, so
   that the wrappers have to take their fallback path. Most groups first issue the raw system call
   and expect the filter's error; without that probe they could pass while using the newer call. A
   rule gives the call number, an argument index with the value to match, or -1 for no condition,
   and the error to return. The groups work on the same file "f", which main creates before the
   first one. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((call), -1); CHECK_INT(errno, (e)); } while (0)

#include "syscall_filter.h"

static void old_dup_and_pipe(void) {
  int fd = open("f", O_CREAT | O_RDWR, 0600);
  CHECK_ERR(syscall(SYS_dup3, fd, 20, O_CLOEXEC), ENOSYS);   /* the filter is on */
  CHECK_INT(dup3(fd, 20, O_CLOEXEC), 20);
  CHECK_INT(fcntl(20, F_GETFD), FD_CLOEXEC);
  /* Descriptor 20 still carries the close-on-exec flag from the call above, so the copy without
     flags must clear it. */
  CHECK_INT(dup3(fd, 20, 0), 20);
  CHECK_INT(fcntl(20, F_GETFD), 0);
  CHECK_ERR(dup3(fd, 21, O_NONBLOCK), EINVAL);
  /* dup2 accepts two equal descriptors, so a fallback built on it has to refuse them itself. */
  CHECK_ERR(dup3(fd, fd, O_CLOEXEC), EINVAL);
  int p[2];
  CHECK_INT(pipe2(p, O_CLOEXEC | O_NONBLOCK), 0);
  CHECK_INT(fcntl(p[0], F_GETFD), FD_CLOEXEC);
  CHECK_INT(fcntl(p[1], F_GETFD), FD_CLOEXEC);
  /* Each end has its own status flags, so both are looked at. */
  CHECK(fcntl(p[0], F_GETFL) & O_NONBLOCK);
  CHECK(fcntl(p[1], F_GETFL) & O_NONBLOCK);
  CHECK_INT(pipe2(p, O_NONBLOCK), 0);
  CHECK_INT(fcntl(p[0], F_GETFD), 0);
  /* A flag that the fallback cannot provide must be refused, not dropped silently. */
  CHECK_ERR(pipe2(p, O_DIRECT), EINVAL);
  /* F_DUPFD_CLOEXEC unknown to the kernel: duplicate and mark */
  int c = fcntl(fd, F_DUPFD_CLOEXEC, 30);
  CHECK(c >= 30);
  CHECK_INT(fcntl(c, F_GETFD), FD_CLOEXEC);
}

/* Runs under two filters, one refusing utimensat alone and one refusing futimesat as well; both
   must give the same results. */
static void old_times(void) {
  struct timespec ts[2] = {{100, 123456789}, {200, 999999999}};
  CHECK_ERR(syscall(SYS_utimensat, AT_FDCWD, "f", ts, 0), ENOSYS);
  CHECK_INT(utimensat(AT_FDCWD, "f", ts, 0), 0);
  struct stat st;
  CHECK_INT(stat("f", &st), 0);
  CHECK_INT(st.st_atime, 100);
  CHECK_INT(st.st_atim.tv_nsec, 123456000);       /* microseconds only */
  CHECK_INT(st.st_mtim.tv_nsec, 999999000);
  struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  CHECK_INT(utimensat(AT_FDCWD, "f", now, 0), 0);  /* both "now": null times */
  CHECK_INT(stat("f", &st), 0);
  /* The access time was 100 before, so a large value proves that the current time was set. */
  CHECK(st.st_atime > 1000000);
  struct timespec one_now[2] = {{0, UTIME_NOW}, {5, 0}};
  /* The older calls take either two explicit times or none, so a mix of "now" and a fixed time
     cannot be expressed. */
  CHECK_ERR(utimensat(AT_FDCWD, "f", one_now, 0), ENOSYS);
  struct timespec bad[2] = {{0, 1000000000}, {5, 0}};
  /* One nanosecond past the allowed maximum of 999999999 must be rejected even though utimensat
     never sees it. */
  CHECK_ERR(utimensat(AT_FDCWD, "f", bad, 0), EINVAL);
  CHECK_ERR(utimensat(AT_FDCWD, "f", ts, AT_SYMLINK_NOFOLLOW), ENOSYS);
  struct timeval tv[2] = {{300, 1}, {400, 2}};
  CHECK_INT(utimes("f", tv), 0);
  CHECK_INT(stat("f", &st), 0);
  CHECK_INT(st.st_mtime, 400);
}

static void old_modes(void) {
  symlink("f", "l");
  CHECK_ERR(syscall(452, AT_FDCWD, "f", 0640, AT_SYMLINK_NOFOLLOW), ENOSYS);
  CHECK_INT(fchmodat(AT_FDCWD, "f", 0640, AT_SYMLINK_NOFOLLOW), 0);
  struct stat st;
  CHECK_INT(stat("f", &st), 0);
  CHECK_INT(st.st_mode & 0777, 0640);
  errno = 0;
  /* Here "l" is a symbolic link to "f", and the mode of a link cannot be changed. */
  CHECK_INT(fchmodat(AT_FDCWD, "l", 0600, AT_SYMLINK_NOFOLLOW), -1);
  CHECK(errno == EOPNOTSUPP);
  CHECK_ERR(fchmodat(AT_FDCWD, "f", 0600, AT_REMOVEDIR), EINVAL);
  CHECK_ERR(fchmodat(AT_FDCWD, "none", 0600, AT_SYMLINK_NOFOLLOW), ENOENT);
  CHECK_INT(fchmodat(AT_FDCWD, "f", 0600, 0), 0);
  /* The older access call has no flags argument, so AT_EACCESS needs separate handling when
     faccessat2 is missing. */
  CHECK_INT(faccessat(AT_FDCWD, "f", R_OK, AT_EACCESS), 0);
  CHECK_ERR(faccessat(AT_FDCWD, "none", R_OK, AT_EACCESS), ENOENT);
  CHECK_ERR(faccessat(AT_FDCWD, "f", R_OK, AT_SYMLINK_NOFOLLOW), EINVAL);
}

static void refused_descriptors(void) {
  /* descriptor calls the kernel refuses with EBADF go through /proc/self/fd */
  int fd = open("f", O_RDONLY);
  struct stat a, b;
  CHECK_ERR(syscall(SYS_fstat, fd, &a), EBADF);
  CHECK_INT(fstat(fd, &a), 0);
  CHECK_INT(stat("f", &b), 0);
  /* Equal inode numbers show that the detour by path reached the file behind the descriptor. */
  CHECK_INT(a.st_ino, b.st_ino);
  CHECK_INT(fstatat(fd, "", &a, AT_EMPTY_PATH), 0);
  CHECK_INT(a.st_ino, b.st_ino);
  CHECK_INT(fchmod(fd, 0604), 0);
  CHECK_INT(stat("f", &b), 0);
  CHECK_INT(b.st_mode & 0777, 0604);
  CHECK_INT(fchown(fd, getuid(), getgid()), 0);
  mkdir("d", 0700);
  int d = open("d", O_RDONLY | O_DIRECTORY);
  CHECK_INT(fchdir(d), 0);
  /* The name resolves from inside "d", which shows that fchdir took effect. */
  CHECK_INT(stat("../f", &b), 0);
  CHECK_INT(chdir(".."), 0);
  /* a descriptor that does not exist stays EBADF */
  CHECK_ERR(fstat(77, &a), EBADF);
  CHECK_ERR(fchmod(77, 0600), EBADF);
  CHECK_ERR(fchdir(77), EBADF);
}

static void interrupted_close(void) {
  int fd = open("f", O_RDONLY);
  /* The rule matches descriptor 40 alone, so closing 41 and fd goes the ordinary way. */
  CHECK_INT(dup2(fd, 40), 40);
  CHECK_ERR(syscall(SYS_close, 40), EINTR);
  CHECK_INT(close(40), 0);        /* the descriptor is gone: success */
  CHECK_ERR(close(41), EBADF);
  CHECK_INT(close(fd), 0);
}

int main(void) {
  int fd = open("f", O_CREAT | O_RDWR, 0600);
  close(fd);
  struct rule no_new_calls[] = {
    {SYS_dup3, -1, 0, ENOSYS}, {SYS_pipe2, -1, 0, ENOSYS}, {SYS_fcntl, 1, F_DUPFD_CLOEXEC, EINVAL},
  };
  /* The first group doubles as a test for filter support: 77 means that filters cannot be used
     here, and the whole test is skipped. */
  if (run("dup3/pipe2/F_DUPFD_CLOEXEC", no_new_calls, 3, old_dup_and_pipe) == 77) CHECK_SKIP("no seccomp filters");
  struct rule no_utimensat[] = {{SYS_utimensat, -1, 0, ENOSYS}};
  run("futimesat fallback", no_utimensat, 1, old_times);
  struct rule no_futimesat[] = {{SYS_utimensat, -1, 0, ENOSYS}, {SYS_futimesat, -1, 0, ENOSYS}};
  run("utimes fallback", no_futimesat, 2, old_times);
  struct rule no_new_modes[] = {{452 /* fchmodat2 */, -1, 0, ENOSYS}, {SYS_faccessat2, -1, 0, ENOSYS}};
  run("fchmodat/faccessat fallback", no_new_modes, 2, old_modes);
  /* fstatat is refused only when its flags equal AT_EMPTY_PATH, so lookups by path still work. */
  struct rule ebadf[] = {
    {SYS_fstat, -1, 0, EBADF}, {SYS_newfstatat, 3, AT_EMPTY_PATH, EINVAL},
    {SYS_fchmod, -1, 0, EBADF}, {SYS_fchown, -1, 0, EBADF}, {SYS_fchdir, -1, 0, EBADF},
  };
  run("descriptor path fallback", ebadf, 5, refused_descriptors);
  struct rule eintr[] = {{SYS_close, 0, 40, EINTR}};
  run("interrupted close", eintr, 1, interrupted_close);
  return check_finish();
}
