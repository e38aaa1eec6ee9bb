/* File and descriptor wrappers on real files in the test's own directory. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utime.h>
#include "check.h"


/* Drives the file, descriptor, time and ownership wrappers against real files in the working
   directory and compares results and errno with what Linux gives. The test functions are not
   independent: the first creates a.txt, the second adds the symbolic link "link", and later ones
   reuse both, so main's order matters. The one that changes to "/" has to come last. Session and
   group changes cannot be undone in a process, so those checks run in a forked child and report
   through its exit code, where 0 means success. */
static int new_session(int unused) {
  (void)unused;
  pid_t me = getpid();
  if (setsid() != me || getsid(0) != me || getpgrp() != me) return 1;
  errno = 0;
  if (setsid() != -1 || errno != EPERM) return 2;
  return 0;
}

/* A group in another session is out of reach.  The other session is made
 * here: the parent's own group may well be in this one (a shell with job
 * control makes the test a group leader). */
static int new_group(int unused) {
  (void)unused;
  if (setpgrp() != 0 || getpgrp() != getpid()) return 1;
  /* The pipe orders the two processes: the byte arrives only after setsid, so the foreign group
     exists when setpgid names it. */
  int ready[2];
  if (pipe(ready)) return 3;
  long other = syscall(SYS_fork);
  if (other == 0) {
    syscall(SYS_setsid);
    syscall(SYS_write, ready[1], "s", 1);
    /* The process must stay alive, or its group would vanish before setpgid is tried. */
    for (;;) syscall(SYS_pause);
  }
  char c;
  int r = 0;
  if (other < 0 || read(ready[0], &c, 1) != 1) r = 3;
  else if (setpgid(0, (pid_t)other) != -1 || errno != EPERM) r = 2;
  syscall(SYS_kill, other, SIGKILL);
  syscall(SYS_wait4, other, 0, 0, 0);
  return r;
}

/* Runs fn in a forked child and returns its exit code, which sits in bits 8 to 15 of the wait
   status: a return of 2 gives 0x200, then 2. If the wait fails, status stays -1 and the result is
   255, which no check expects. */
static int in_child(int (*fn)(int)) {
  long pid = syscall(SYS_fork);
  if (pid == 0) syscall(SYS_exit_group, fn(0));
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, 0);
  return (status >> 8) & 0xff;
}

#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((call), -1); CHECK_INT(errno, (e)); } while (0)

static void test_open_read_write(void) {
  /* O_EXCL makes the test insist on a fresh file, so an old a.txt in the directory fails it. */
  int fd = open("a.txt", O_CREAT | O_EXCL | O_RDWR, 0640);
  CHECK(fd >= 0);
  CHECK_ERR(open("a.txt", O_CREAT | O_EXCL | O_RDWR, 0640), EEXIST);
  CHECK_ERR(open("missing/a.txt", O_RDONLY), ENOENT);
  CHECK_ERR(open("a.txt/x", O_RDONLY), ENOTDIR);
  CHECK_INT(write(fd, "hello world", 11), 11);
  CHECK_INT(lseek(fd, 0, SEEK_CUR), 11);
  CHECK_INT(lseek(fd, 0, SEEK_SET), 0);
  char buf[32] = {0};
  CHECK_INT(read(fd, buf, sizeof buf), 11);
  CHECK_STR(buf, "hello world");
  /* Replaces the "w" at offset 6, so the five bytes read from there become "Jorld". */
  CHECK_INT(pwrite(fd, "J", 1, 6), 1);
  /* The read stores no terminator; the zeros put here end the string. */
  memset(buf, 0, sizeof buf);
  CHECK_INT(pread(fd, buf, 5, 6), 5);
  CHECK_STR(buf, "Jorld");
  /* vectored I/O, positioned and not */
  struct iovec v[2] = {{(void *)"ab", 2}, {(void *)"cd", 2}};
  /* Writing at 100 leaves a gap after the first 11 bytes and makes the file 104 bytes long. */
  CHECK_INT(pwritev(fd, v, 2, 100), 4);
  char x[2], y[2];
  struct iovec r[2] = {{x, 2}, {y, 2}};
  CHECK_INT(preadv(fd, r, 2, 100), 4);
  CHECK(memcmp(x, "ab", 2) == 0 && memcmp(y, "cd", 2) == 0);
  /* This also moves the offset to the end, so the writev below appends at 104. */
  CHECK_INT(lseek(fd, 0, SEEK_END), 104);
  CHECK_INT(writev(fd, v, 2), 4);
  CHECK_INT(lseek(fd, 104, SEEK_SET), 104);
  CHECK_INT(readv(fd, r, 2), 4);
  CHECK(memcmp(x, "ab", 2) == 0 && memcmp(y, "cd", 2) == 0);
  CHECK_INT(fsync(fd), 0);
  CHECK_INT(fdatasync(fd), 0);
  /* the kernel reports the large-file flag that open always adds */
  CHECK(fcntl(fd, F_GETFL) & O_LARGEFILE);
  CHECK_INT(ftruncate(fd, 3), 0);
  struct stat st;
  CHECK_INT(fstat(fd, &st), 0);
  CHECK_INT(st.st_size, 3);
  /* The mask can be read only by setting it: this call returns the one the file was created under
     and installs 022. A previous mask of 077 would give 0600. The umask checks in
     test_more_wrappers count on 022 being in force. */
  CHECK_INT(st.st_mode & 07777, 0640 & ~umask(022));
  umask(022);
  CHECK(S_ISREG(st.st_mode));
  CHECK_INT(st.st_nlink, 1);
  CHECK_INT(st.st_uid, getuid());
  CHECK_INT(close(fd), 0);
  /* Nothing has been opened since, so the number is still unused and the second close must fail. */
  CHECK_ERR(close(fd), EBADF);
  CHECK_ERR(read(fd, buf, 1), EBADF);
  CHECK_ERR(write(-1, buf, 1), EBADF);
  CHECK_ERR(lseek(fd, 0, SEEK_SET), EBADF);
  CHECK_INT(truncate("a.txt", 0), 0);
  CHECK_INT(stat("a.txt", &st), 0);
  CHECK_INT(st.st_size, 0);
  fd = creat("a.txt", 0600);
  CHECK(fd >= 0);
  CHECK_INT(fcntl(fd, F_GETFL) & O_ACCMODE, O_WRONLY);
  close(fd);
}

static void test_stat_family(void) {
  struct stat st, lst;
  /* The garbage fill makes sure that the zeros checked below come from stat and were not there
     before. */
  memset(&st, 0xa5, sizeof st);
  CHECK_INT(stat(".", &st), 0);
  CHECK(S_ISDIR(st.st_mode));
  CHECK_INT(st.__pad0, 0);                       /* untouched fields come back zeroed */
  CHECK_INT(st.__unused[0] | st.__unused[1] | st.__unused[2], 0);
  CHECK_INT(symlink("a.txt", "link"), 0);
  CHECK_ERR(symlink("a.txt", "link"), EEXIST);
  CHECK_INT(stat("link", &st), 0);
  CHECK_INT(lstat("link", &lst), 0);
  CHECK(S_ISREG(st.st_mode));
  CHECK(S_ISLNK(lst.st_mode));
  /* stat follows the link to a.txt and lstat does not, so the two inode numbers differ and can
     identify which one fstatat returned. */
  CHECK(st.st_ino != lst.st_ino);
  int dir = open(".", O_RDONLY | O_DIRECTORY);
  struct stat at;
  CHECK_INT(fstatat(dir, "link", &at, AT_SYMLINK_NOFOLLOW), 0);
  CHECK_INT(at.st_ino, lst.st_ino);
  CHECK_INT(fstatat(dir, "link", &at, 0), 0);
  CHECK_INT(at.st_ino, st.st_ino);
  CHECK_ERR(fstatat(dir, "link", &at, 0x40000000), EINVAL);
  CHECK_ERR(fstatat(dir, "none", &at, 0), ENOENT);
  CHECK_ERR(fstat(-5, &at), EBADF);
  CHECK_ERR(fstat(1000, &at), EBADF);
  CHECK_ERR(stat("", &at), ENOENT);
  /* a descriptor opened with O_PATH: fstat, fchmod, fchdir work through it */
  int p = open("a.txt", O_PATH);
  CHECK(p >= 0);
  CHECK_INT(fstat(p, &at), 0);
  CHECK_INT(at.st_ino, st.st_ino);
  /* Linux refuses fchmod on an O_PATH descriptor with EBADF, so the wrapper needs another route to
     the file. */
  CHECK_INT(fchmod(p, 0604), 0);
  CHECK_INT(stat("a.txt", &at), 0);
  CHECK_INT(at.st_mode & 0777, 0604);
  CHECK_INT(fchown(p, getuid(), getgid()), 0);
  close(p);
  CHECK_INT(mkdir("sub", 0755), 0);
  p = open("sub", O_PATH | O_DIRECTORY);
  CHECK_INT(fchdir(p), 0);
  char cwd[PATH_MAX];
  CHECK(getcwd(cwd, sizeof cwd) != 0);
  /* The length test comes first, so that stepping back four characters stays inside the string. */
  CHECK(strlen(cwd) > 4 && strcmp(cwd + strlen(cwd) - 4, "/sub") == 0);
  /* Returns to the starting directory; the relative names used from here on depend on it. */
  CHECK_INT(fchdir(dir), 0);
  close(p);
  CHECK_ERR(fchdir(-1), EBADF);
  CHECK_ERR(fchmod(-1, 0600), EBADF);
  /* modes of links cannot be changed; of other files they can */
  errno = 0;
  CHECK_INT(fchmodat(dir, "link", 0600, AT_SYMLINK_NOFOLLOW), -1);
  CHECK(errno == EOPNOTSUPP);
  /* The flag is harmless on a regular file, since there is no link to follow. */
  CHECK_INT(fchmodat(dir, "a.txt", 0640, AT_SYMLINK_NOFOLLOW), 0);
  CHECK_INT(lchmod("a.txt", 0600), 0);
  CHECK_INT(fchmodat(dir, "a.txt", 0644, 0), 0);
  CHECK_INT(stat("a.txt", &at), 0);
  CHECK_INT(at.st_mode & 0777, 0644);
  CHECK_ERR(fchmodat(dir, "a.txt", 0644, 0x4000), EINVAL);
  CHECK_INT(chmod("a.txt", 0600), 0);
  CHECK_ERR(chmod("none", 0600), ENOENT);
  close(dir);
}

static void test_links_and_names(void) {
  char buf[16];
  memset(buf, '#', sizeof buf);
  /* The result is the length of "a.txt", without a terminator. */
  CHECK_INT(readlink("link", buf, sizeof buf), 5);
  CHECK(memcmp(buf, "a.txt#", 6) == 0);                 /* not terminated */
  memset(buf, '#', sizeof buf);
  CHECK_INT(readlink("link", buf, 3), 3);                /* truncated, nothing past 3 */
  CHECK(memcmp(buf, "a.t#", 4) == 0);
  CHECK_ERR(readlink("a.txt", buf, sizeof buf), EINVAL);
  CHECK_INT(readlinkat(AT_FDCWD, "link", buf, sizeof buf), 5);
  CHECK_INT(link("a.txt", "hard"), 0);
  CHECK_ERR(link("a.txt", "hard"), EEXIST);
  struct stat st;
  CHECK_INT(stat("a.txt", &st), 0);
  CHECK_INT(st.st_nlink, 2);
  CHECK_INT(linkat(AT_FDCWD, "a.txt", AT_FDCWD, "hard2", 0), 0);
  CHECK_INT(renameat(AT_FDCWD, "hard2", AT_FDCWD, "hard3"), 0);
  /* The rename moved the entry, so the old name must be gone. */
  CHECK_ERR(unlink("hard2"), ENOENT);
  CHECK_INT(unlinkat(AT_FDCWD, "hard3", 0), 0);
  CHECK_INT(unlink("hard"), 0);
  CHECK_INT(symlinkat("a.txt", AT_FDCWD, "link2"), 0);
  CHECK_INT(unlink("link2"), 0);
  CHECK_INT(mkdirat(AT_FDCWD, "d2", 0700), 0);
  CHECK_ERR(mkdir("d2", 0700), EEXIST);
  CHECK_ERR(rmdir("a.txt"), ENOTDIR);
  /* Without AT_REMOVEDIR the call acts like unlink, which Linux refuses for directories with
     EISDIR. */
  CHECK_ERR(unlinkat(AT_FDCWD, "d2", 0), EISDIR);
  CHECK_INT(unlinkat(AT_FDCWD, "d2", AT_REMOVEDIR), 0);
  CHECK_ERR(rmdir("d2"), ENOENT);
  CHECK_INT(mkfifo("fifo", 0600), 0);
  CHECK_INT(lstat("fifo", &st), 0);
  CHECK(S_ISFIFO(st.st_mode));
  CHECK_INT(mkfifoat(AT_FDCWD, "fifo2", 0600), 0);
  CHECK_ERR(mknod("fifo2", S_IFIFO | 0600, 0), EEXIST);
  CHECK_INT(access("a.txt", R_OK | W_OK), 0);
  CHECK_ERR(access("none", F_OK), ENOENT);
  CHECK_INT(faccessat(AT_FDCWD, "a.txt", R_OK, AT_EACCESS), 0);
  CHECK_ERR(faccessat(AT_FDCWD, "a.txt", R_OK, 0x10000), EINVAL);
  /* path names longer than PATH_MAX */
  static char longname[PATH_MAX + 10];
  /* The array is static and starts as zeros, so leaving out the last byte keeps the terminator.
     The name is PATH_MAX + 9 characters long. */
  memset(longname, 'x', sizeof longname - 1);
  CHECK_ERR(open(longname, O_RDONLY), ENAMETOOLONG);
  CHECK_ERR(stat(longname, &st), ENAMETOOLONG);
  CHECK_ERR(mkdir(longname, 0700), ENAMETOOLONG);
  CHECK_ERR(chdir(longname), ENAMETOOLONG);
}

static void test_descriptors(void) {
  int fd = open("a.txt", O_RDONLY | O_CLOEXEC);
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  int d = dup(fd);
  CHECK(d > fd);
  /* Close-on-exec belongs to the descriptor, not to the open file, so a duplicate starts without
     it. */
  CHECK_INT(fcntl(d, F_GETFD), 0);
  /* With equal numbers dup2 succeeds and changes nothing, whereas dup3 reports EINVAL. */
  CHECK_INT(dup2(fd, fd), fd);
  CHECK_ERR(dup3(fd, fd, 0), EINVAL);
  CHECK_ERR(dup3(fd, d, 12345), EINVAL);
  CHECK_INT(dup3(fd, d, O_CLOEXEC), d);
  CHECK_INT(fcntl(d, F_GETFD), FD_CLOEXEC);
  /* Replacing d by dup2 also drops the close-on-exec flag that dup3 had set. */
  CHECK_INT(dup2(fd, d), d);
  CHECK_INT(fcntl(d, F_GETFD), 0);
  CHECK_ERR(dup2(fd, -1), EBADF);
  CHECK_ERR(dup(-1), EBADF);
  int c = fcntl(fd, F_DUPFD_CLOEXEC, 50);
  CHECK(c >= 50);
  CHECK_INT(fcntl(c, F_GETFD), FD_CLOEXEC);
  CHECK_ERR(fcntl(fd, F_DUPFD_CLOEXEC, -1), EINVAL);
  CHECK_ERR(fcntl(fd, 99999), EINVAL);
  CHECK_INT(fcntl(fd, F_SETOWN, getpid()), 0);
  CHECK_INT(fcntl(fd, F_GETOWN), getpid());
  /* A negative owner stands for a process group. */
  CHECK_INT(fcntl(fd, F_SETOWN, -getpgrp()), 0);
  /* Group 1234 comes back as -1234, which lies in the range Linux uses for error codes, so the
     wrapper must not mistake it for a failure. */
  CHECK_INT(fcntl(fd, F_GETOWN), -getpgrp());
  close(c);
  close(d);
  close(fd);

  int p[2];
  CHECK_INT(pipe(p), 0);
  CHECK_INT(fcntl(p[0], F_GETFD), 0);
  close(p[0]); close(p[1]);
  CHECK_INT(pipe2(p, O_CLOEXEC | O_NONBLOCK), 0);
  CHECK_INT(fcntl(p[1], F_GETFD), FD_CLOEXEC);
  CHECK(fcntl(p[0], F_GETFL) & O_NONBLOCK);
  char b;
  /* The write end is still open, so the empty pipe gives EAGAIN; with it closed, read would return
     0. */
  CHECK_ERR(read(p[0], &b, 1), EAGAIN);
  /* The lines below go on using p, so a refused call must leave the array alone. */
  CHECK_ERR(pipe2(p + 0, 0x1234), EINVAL);
  CHECK_INT(fcntl(p[0], F_SETFL, 0), 0);
  CHECK(!(fcntl(p[0], F_GETFL) & O_NONBLOCK));
  close(p[0]); close(p[1]);

  /* record locks through fcntl and lockf */
  fd = open("a.txt", O_RDWR);
  struct flock l = {F_WRLCK, SEEK_SET, 0, 10, 0};
  CHECK_INT(fcntl(fd, F_SETLKW, &l), 0);
  /* Record locks belong to the process, so its own lock on bytes 0 to 9 does not count as a
     conflict. */
  CHECK_INT(lockf(fd, F_TEST, 10), 0);
  CHECK_INT(lockf(fd, F_TLOCK, 10), 0);
  CHECK_INT(lockf(fd, F_ULOCK, 10), 0);
  CHECK_ERR(lockf(fd, 77, 10), EINVAL);
  CHECK_INT(posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL), 0);
  /* The posix_ functions here return the error number itself instead of -1, which is why CHECK_ERR
     is not used. */
  CHECK_INT(posix_fadvise(fd, 0, 0, 99), EINVAL);
  CHECK_INT(posix_fallocate(fd, 0, 4096), 0);
  CHECK_INT(posix_fallocate(fd, 0, -1), EINVAL);
  CHECK_INT(posix_fallocate(-1, 0, 1), EBADF);
  struct stat st;
  CHECK_INT(fstat(fd, &st), 0);
  CHECK_INT(st.st_size, 4096);
  CHECK_INT(posix_close(fd, 0), 0);
}

static void test_times(void) {
  struct timespec ts[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
  struct stat st;
  CHECK_INT(utimensat(AT_FDCWD, "a.txt", ts, 0), 0);
  CHECK_INT(stat("a.txt", &st), 0);
  CHECK_INT(st.st_atim.tv_sec, 1000000000);
  CHECK_INT(st.st_atim.tv_nsec, 123456789);
  CHECK_INT(st.st_mtime, 1100000000);
  CHECK_INT(st.st_mtim.tv_nsec, 987654321);
  /* UTIME_OMIT keeps the access time from the previous call, 1000000000, while the modification
     time becomes 5. */
  struct timespec omit[2] = {{0, UTIME_OMIT}, {5, 0}};
  CHECK_INT(utimensat(AT_FDCWD, "a.txt", omit, 0), 0);
  CHECK_INT(stat("a.txt", &st), 0);
  CHECK_INT(st.st_atime, 1000000000);
  CHECK_INT(st.st_mtime, 5);
  struct timespec bad[2] = {{0, 1000000000}, {0, 0}};
  CHECK_ERR(utimensat(AT_FDCWD, "a.txt", bad, 0), EINVAL);
  /* Microseconds become nanoseconds: 5 gives 5000, and 999999 gives 999999000. */
  struct timeval tv[2] = {{200, 5}, {300, 999999}};
  CHECK_INT(utimes("a.txt", tv), 0);
  CHECK_INT(stat("a.txt", &st), 0);
  CHECK_INT(st.st_atime, 200);
  CHECK_INT(st.st_atim.tv_nsec, 5000);
  CHECK_INT(st.st_mtim.tv_nsec, 999999000);
  /* A full million microseconds is one past the largest valid value. */
  struct timeval badtv[2] = {{200, 1000000}, {300, 0}};
  CHECK_ERR(utimes("a.txt", badtv), EINVAL);
  CHECK_ERR(futimesat(AT_FDCWD, "a.txt", badtv), EINVAL);
  struct utimbuf ub = {7, 8};
  CHECK_INT(utime("a.txt", &ub), 0);
  CHECK_INT(stat("a.txt", &st), 0);
  CHECK_INT(st.st_atime, 7);
  CHECK_INT(st.st_mtime, 8);
  int fd = open("a.txt", O_RDONLY);
  struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  CHECK_INT(futimens(fd, now), 0);
  CHECK_INT(fstat(fd, &st), 0);
  /* The modification time was 8 until now, so a value this large can only be the current time. */
  CHECK(st.st_mtime > 1000000000);
  CHECK_INT(futimens(fd, 0), 0);
  close(fd);
  CHECK_ERR(futimens(-1, now), EBADF);
  /* Changes the link itself, so the result has to be read with lstat. */
  CHECK_INT(lutimes("link", tv), 0);
  CHECK_INT(lstat("link", &st), 0);
  CHECK_INT(st.st_mtime, 300);
}

static void test_cwd_and_fs(void) {
  char buf[PATH_MAX];
  CHECK(getcwd(buf, sizeof buf) == buf);
  CHECK(buf[0] == '/');
  /* With a null buffer getcwd allocates the result, and the caller must free it. */
  char *own = getcwd(NULL, 0);
  CHECK(own != 0);
  CHECK_STR(own, buf);
  free(own);
  errno = 0;
  /* A size of 0 is an error when a buffer is given, unlike the null case above. */
  CHECK(getcwd(buf, 0) == 0);
  CHECK_INT(errno, EINVAL);
  errno = 0;
  CHECK(getcwd(buf, 2) == 0);
  CHECK_INT(errno, ERANGE);
  /* a removed working directory */
  CHECK_INT(mkdir("gone", 0700), 0);
  CHECK_INT(chdir("gone"), 0);
  /* The directory is reached through its parent, because the process is standing in it. */
  CHECK_INT(rmdir("../gone"), 0);
  errno = 0;
  CHECK(getcwd(buf, sizeof buf) == 0);
  CHECK_INT(errno, ENOENT);
  /* Leaves the deleted directory. From here on relative names start at the root, so no later check
     can find the test's files. */
  CHECK_INT(chdir(own ? "/" : "/"), 0);

  struct statvfs v;
  CHECK_INT(statvfs("/", &v), 0);
  CHECK(v.f_bsize > 0 && v.f_frsize > 0);
  /* 14 is the smallest name limit that POSIX permits. */
  CHECK(v.f_namemax >= 14);
  /* Linux reports one count of free inodes, so both fields hold the same number. */
  CHECK_INT(v.f_favail, v.f_ffree);
  int fd = open("/", O_RDONLY);
  struct statvfs w;
  CHECK_INT(fstatvfs(fd, &w), 0);
  CHECK_INT(w.f_fsid, v.f_fsid);
  CHECK_INT(w.f_type, v.f_type);
  close(fd);
  CHECK_ERR(statvfs("/nonexistent/x", &v), ENOENT);
  CHECK_ERR(fstatvfs(-1, &v), EBADF);
}

static void test_more_wrappers(void) {
  /* ownership: giving a file to its own owner always works */
  CHECK_INT(chown("a.txt", getuid(), getgid()), 0);
  CHECK_INT(lchown("link", getuid(), getgid()), 0);
  CHECK_INT(fchownat(AT_FDCWD, "link", getuid(), getgid(), AT_SYMLINK_NOFOLLOW), 0);
  /* An id of -1 means that this owner or group stays as it is. */
  CHECK_INT(chown("a.txt", (uid_t)-1, (gid_t)-1), 0);
  CHECK_ERR(chown("none", 0, 0), ENOENT);
  CHECK_ERR(fchownat(AT_FDCWD, "a.txt", 0, 0, 0x1), EINVAL);
  /* O_TRUNC drops the 4096 bytes left by test_descriptors, so the ten digits written below fill
     the whole file. */
  int fd = open("a.txt", O_RDWR | O_TRUNC);
  CHECK_INT(fchown(fd, getuid(), getgid()), 0);

  struct statfs fs, fs2;
  CHECK_INT(statfs(".", &fs), 0);
  CHECK_INT(fstatfs(fd, &fs2), 0);
  CHECK_INT(fs.f_type, fs2.f_type);
  CHECK(fs.f_bsize > 0);
  CHECK_ERR(statfs("none", &fs), ENOENT);
  CHECK_ERR(fstatfs(-1, &fs), EBADF);

  /* sendfile between files; flock */
  CHECK_INT(write(fd, "0123456789", 10), 10);
  int out = open("copy.txt", O_CREAT | O_RDWR | O_TRUNC, 0600);
  off_t off = 2;
  /* With an explicit offset sendfile reads from there and moves it forward: starting at 2, five
     bytes are "23456" and off ends at 7. */
  CHECK_INT(sendfile(out, fd, &off, 5), 5);
  CHECK_INT(off, 7);
  char buf[16] = {0};
  CHECK_INT(pread(out, buf, sizeof buf, 0), 5);
  CHECK_STR(buf, "23456");
  CHECK_ERR(sendfile(out, -1, &off, 5), EBADF);
  CHECK_INT(flock(fd, LOCK_EX | LOCK_NB), 0);
  int again = open("a.txt", O_RDONLY);
  /* flock locks belong to the open file, so a second open conflicts even within one process,
     unlike the record locks taken through fcntl. */
  CHECK_ERR(flock(again, LOCK_SH | LOCK_NB), EWOULDBLOCK);
  CHECK_INT(flock(fd, LOCK_UN), 0);
  CHECK_INT(flock(again, LOCK_SH | LOCK_NB), 0);
  close(again);
  CHECK_ERR(flock(fd, 0), EINVAL);

  /* the versioned stat entry points ignore their version */
  struct stat a, b;
  CHECK_INT(fstat(fd, &a), 0);
  /* The version numbers passed here vary between 0, 1 and 3 on purpose; the results must not
     depend on them. */
  CHECK_INT(__fxstat(1, fd, &b), 0);
  CHECK_INT(b.st_ino, a.st_ino);
  CHECK_INT(__xstat(0, "a.txt", &b), 0);
  CHECK_INT(b.st_ino, a.st_ino);
  CHECK_INT(__lxstat(3, "link", &b), 0);
  CHECK(S_ISLNK(b.st_mode));
  CHECK_INT(__fxstatat(1, AT_FDCWD, "link", &b, 0), 0);
  CHECK_INT(b.st_ino, a.st_ino);
  /* The __xmknod forms take the device number by address, while mknodat takes it by value. */
  dev_t dev = 0;
  CHECK_INT(__xmknod(0, "fifo3", S_IFIFO | 0600, &dev), 0);
  CHECK_INT(__xmknodat(0, AT_FDCWD, "fifo4", S_IFIFO | 0600, &dev), 0);
  CHECK_ERR(mknodat(AT_FDCWD, "fifo4", S_IFIFO | 0600, 0), EEXIST);

  /* seeking what cannot seek, truncating what cannot be truncated */
  int p[2];
  pipe(p);
  CHECK_ERR(lseek(p[0], 0, SEEK_SET), ESPIPE);
  CHECK_ERR(pread(p[0], buf, 1, 0), ESPIPE);
  CHECK_ERR(ftruncate(p[1], 0), EINVAL);
  CHECK_ERR(lseek(fd, -1, SEEK_SET), EINVAL);
  CHECK_ERR(truncate("none", 0), ENOENT);
  CHECK_ERR(truncate("a.txt", -1), EINVAL);
  close(p[0]);
  close(p[1]);
  close(out);
  close(fd);

  /* Each call returns the mask it replaces, so the pair checks both values and puts 022 back. */
  CHECK_INT(umask(077), 022);
  CHECK_INT(umask(022), 077);
  sync();
  errno = 0;
  int r = acct(0);             /* turning accounting off needs the privilege */
  CHECK(r == 0 || (r == -1 && errno == EPERM));
  CHECK_INT(in_child(new_session), 0);
  CHECK_INT(in_child(new_group), 0);
}

int main(void) {
  test_open_read_write();
  test_stat_family();
  test_links_and_names();
  test_descriptors();
  test_times();
  test_more_wrappers();
  /* Has to stay last, because it ends with "/" as the working directory. */
  test_cwd_and_fs();
  return check_finish();
}
