/* The Linux-specific calls with behaviour of their own: vector I/O with
 * flags, getrandom, statx, gettid, prctl and ptrace peeks, extended
 * attributes, the splice family, clone, clock adjustment reads, and mounts
 * in a namespace of their own. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include "check.h"

/* Each test takes a family of calls and compares bytes, offsets, ids and errno with values worked
   out beforehand, using small files in the current directory, pipes or child processes. Where a
   kernel, file system or container may refuse a facility, certain refusals are accepted, in
   several places with a note. Children answer through their exit status, in the longer ones with a
   number that points to the step that failed. record_tid runs both as a thread of this process and
   inside a cloned child, and shared_flag tells memory that is shared from memory that was copied. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)

static void test_vector_io(void) {
  int fd = open("vec", O_RDWR | O_CREAT | O_TRUNC, 0600);
  char a[] = "alpha", b[] = "beta";
  struct iovec w[2] = {{a, 5}, {b, 4}};
  /* beyond 4 GiB: the whole offset must reach the kernel */
  off_t far = 5L << 30;
  /* The offset is 5368709120; cut to 32 bits it would become 1073741824, and the end of the file
     checked next would be wrong. The part before it is a hole. */
  CHECK_INT(pwritev2(fd, w, 2, far, 0), 9);
  CHECK_INT(lseek(fd, 0, SEEK_END), far + 9);
  CHECK_INT(pwritev2(fd, w, 1, far + 9, RWF_DSYNC), 5);
  char r1[5], r2[9];
  struct iovec r[2] = {{r1, 5}, {r2, 9}};
  /* The 14 bytes are "alpha", "beta" and the "alpha" appended by the second write, so r2 spans the
     seam between the two writes. */
  CHECK_INT(preadv2(fd, r, 2, far, 0), 14);
  CHECK_INT(memcmp(r1, "alpha", 5), 0);
  CHECK_INT(memcmp(r2, "betaalpha", 9), 0);
  memset(r1, 0, 5);
  /* RWF_HIPRI depends on the file system, so EOPNOTSUPP is accepted as well as a read. */
  CHECK_INT(preadv2(fd, r, 1, far + 9, RWF_HIPRI) >= 0 || errno == EOPNOTSUPP, 1);
  /* offset -1 with no flags: the file position is used and moved */
  CHECK_INT(lseek(fd, far + 5, SEEK_SET), far + 5);
  CHECK_INT(preadv2(fd, r, 1, -1, 0), 5);
  /* Starting at far + 5, the five bytes are "beta" and the first letter of the appended "alpha";
     the position then stands at far + 10. */
  CHECK_INT(memcmp(r1, "betaa", 5), 0);
  CHECK_INT(lseek(fd, 0, SEEK_CUR), far + 10);
  CHECK_INT(lseek(fd, 0, SEEK_SET), 0);
  CHECK_INT(pwritev2(fd, w, 2, -1, 0), 9);
  CHECK_INT(lseek(fd, 0, SEEK_CUR), 9);
  /* An unknown flag has to be reported, not dropped, even though the same read without flags would
     succeed. */
  CHECK_ERR(preadv2(fd, r, 1, 0, 0x40000000), EOPNOTSUPP);
  close(fd);
  unlink("vec");
}

static void test_random_and_statx(void) {
  unsigned char buf[64];
  memset(buf, 0, sizeof buf);
  CHECK_INT(getrandom(buf, sizeof buf, 0), 64);
  int nonzero = 0;
  for (unsigned i = 0; i < sizeof buf; i++) nonzero += buf[i] != 0;
  /* A random byte is zero once in 256 times, so 64 of them hold about a quarter of a zero on
     average. An untouched buffer would count 0 here. */
  CHECK(nonzero > 32);
  CHECK_INT(getrandom(buf, 16, GRND_NONBLOCK), 16);
  CHECK_ERR(getrandom(buf, 16, 0x100), EINVAL);

  int fd = open("stat-me", O_CREAT | O_WRONLY, 0640);
  CHECK_INT(write(fd, "12345", 5), 5);
  close(fd);
  struct stat st;
  struct statx sx;
  CHECK_INT(stat("stat-me", &st), 0);
  CHECK_INT(statx(AT_FDCWD, "stat-me", 0, STATX_BASIC_STATS, &sx), 0);
  /* The mask says which fields were really filled in, so it is tested before the size is relied
     on. */
  CHECK(sx.stx_mask & STATX_SIZE);
  CHECK_INT(sx.stx_size, 5);
  CHECK_INT(sx.stx_ino, st.st_ino);
  CHECK_INT(sx.stx_mode, st.st_mode);
  CHECK_INT(sx.stx_nlink, st.st_nlink);
  CHECK_INT(sx.stx_uid, st.st_uid);
  /* statx gives the device as two numbers, which must be joined before they can be compared with
     st_dev. */
  CHECK_INT(makedev(sx.stx_dev_major, sx.stx_dev_minor), st.st_dev);
  CHECK_INT(sx.stx_mtime.tv_sec, st.st_mtim.tv_sec);
  CHECK_INT(sx.stx_mtime.tv_nsec, st.st_mtim.tv_nsec);
  CHECK_ERR(statx(AT_FDCWD, "missing", 0, STATX_BASIC_STATS, &sx), ENOENT);
  CHECK_ERR(statx(AT_FDCWD, "stat-me", 0x7, STATX_BASIC_STATS, &sx), EINVAL);
}

static volatile long thread_tid;
static void *record_tid(void *arg) {
  (void)arg;
  /* The library's answer is compared with the kernel's; a mismatch is stored as -1, which fails
     the caller's test for a positive id. The caller reads it after pthread_join, so no lock is
     needed. */
  thread_tid = gettid() == syscall(SYS_gettid) ? gettid() : -1;
  return 0;
}

/* After a fork this variable has the same address in parent and child, so the parent can use its
   own pointer to peek at the child's copy. */
static long peek_target = 0x5a5a5a5a;
static long minus_one = -1;

static void test_process_calls(void) {
  CHECK_INT(gettid(), syscall(SYS_gettid));
  /* The main thread's id equals the process id; the thread started below must have a different
     one. */
  CHECK_INT(gettid(), getpid());
  pthread_t t;
  pthread_create(&t, 0, record_tid, 0);
  pthread_join(t, 0);
  CHECK(thread_tid > 0 && thread_tid != getpid());

  char name[16] = {0};
  CHECK_INT(prctl(PR_SET_NAME, "tarn-renamed", 0, 0, 0), 0);
  CHECK_INT(prctl(PR_GET_NAME, name), 0);
  CHECK_STR(name, "tarn-renamed");
  CHECK_INT(prctl(PR_SET_DUMPABLE, 1), 0);
  CHECK_INT(prctl(PR_GET_DUMPABLE), 1);
  CHECK_ERR(prctl(-1), EINVAL);

  /* This special argument asks for the current personality without changing it. */
  int p = personality(0xffffffff);
  CHECK(p >= 0);
  CHECK_INT(p & PER_MASK, PER_LINUX);

  struct sysinfo si;
  CHECK_INT(sysinfo(&si), 0);
  CHECK(si.uptime > 0 && si.totalram > 0 && si.procs > 0);

  /* a peek returns the word read, even when it is -1 */
  pid_t pid = fork();
  if (pid == 0) {
    /* Exit status 77 means that tracing was refused. The parent then sees an exit instead of a
       stop and only prints a note. */
    if (ptrace(PTRACE_TRACEME, 0, 0, 0) < 0) _exit(77);
    /* Peeks work only on a stopped tracee, so the child halts here until the parent continues it. */
    raise(SIGSTOP);
    _exit(0);
  }
  int status;
  waitpid(pid, &status, 0);
  if (WIFSTOPPED(status)) {
    /* Since -1 can be real data, errno is the only sign of failure and must start at 0. */
    errno = 0;
    CHECK_HEX(ptrace(PTRACE_PEEKDATA, pid, &peek_target, 0), 0x5a5a5a5a);
    CHECK_INT(ptrace(PTRACE_PEEKDATA, pid, &minus_one, 0), -1);
    CHECK_INT(errno, 0);
    CHECK_ERR(ptrace(PTRACE_PEEKDATA, pid, (void *)8, 0), EIO);
    CHECK_INT(ptrace(PTRACE_POKEDATA, pid, &peek_target, (void *)7), 0);
    CHECK_INT(ptrace(PTRACE_PEEKTEXT, pid, &peek_target, 0), 7);
    /* A final argument of 0 delivers no signal, so the child runs on to _exit(0), and the next
       waitpid collects it. */
    CHECK_INT(ptrace(PTRACE_CONT, pid, 0, 0), 0);
    waitpid(pid, &status, 0);
  } else {
    CHECK_NOTE("tracing not permitted here\n");
  }
  CHECK(WIFEXITED(status));
}

static void test_xattrs(void) {
  int fd = open("attrs", O_CREAT | O_RDWR, 0600);
  /* This first call doubles as a probe for user attributes on this file system. */
  if (setxattr("attrs", "user.tarn", "value", 5, XATTR_CREATE) < 0) {
    CHECK(errno == ENOTSUP || errno == EPERM);
    CHECK_NOTE("no user attributes on this file system\n");
    close(fd);
    return;
  }
  char buf[64];
  /* A size of 0 asks only for the length of the value. */
  CHECK_INT(getxattr("attrs", "user.tarn", 0, 0), 5);
  CHECK_INT(getxattr("attrs", "user.tarn", buf, sizeof buf), 5);
  CHECK_INT(memcmp(buf, "value", 5), 0);
  CHECK_ERR(getxattr("attrs", "user.tarn", buf, 2), ERANGE);
  CHECK_ERR(setxattr("attrs", "user.tarn", "v", 1, XATTR_CREATE), EEXIST);
  CHECK_ERR(setxattr("attrs", "user.other", "v", 1, XATTR_REPLACE), ENODATA);
  CHECK_INT(fsetxattr(fd, "user.second", "22", 2, 0), 0);
  CHECK_INT(fgetxattr(fd, "user.second", buf, sizeof buf), 2);
  CHECK_INT(lsetxattr("attrs", "user.third", "3", 1, 0), 0);
  CHECK_INT(lgetxattr("attrs", "user.third", buf, sizeof buf), 1);
  long n = listxattr("attrs", buf, sizeof buf);
  /* The list holds each name with its terminating zero, which sizeof counts too: 10 + 12 + 11 = 33
     bytes. */
  CHECK_INT(n, (long)(sizeof "user.tarn" + sizeof "user.second" + sizeof "user.third"));
  CHECK_INT(flistxattr(fd, buf, sizeof buf), n);
  CHECK_INT(llistxattr("attrs", buf, sizeof buf), n);
  CHECK_INT(removexattr("attrs", "user.tarn"), 0);
  CHECK_INT(fremovexattr(fd, "user.second"), 0);
  CHECK_INT(lremovexattr("attrs", "user.third"), 0);
  CHECK_ERR(getxattr("attrs", "user.tarn", buf, sizeof buf), ENODATA);
  CHECK_INT(listxattr("attrs", buf, sizeof buf), 0);
  close(fd);
}

static void test_splice_family(void) {
  int src = open("src", O_CREAT | O_RDWR | O_TRUNC, 0600);
  CHECK_INT(write(src, "0123456789", 10), 10);
  int dst = open("dst", O_CREAT | O_RDWR | O_TRUNC, 0600);
  off_t in = 2, out = 0;
  /* With offsets passed in, those variables advance instead of the file positions: five bytes from
     2 are "23456", and in ends at 7. */
  CHECK_INT(copy_file_range(src, &in, dst, &out, 5, 0), 5);
  CHECK_INT(in, 7);
  char buf[16] = {0};
  CHECK_INT(pread(dst, buf, sizeof buf, 0), 5);
  CHECK_STR(buf, "23456");

  int p[2], q[2];
  CHECK_INT(pipe(p), 0);
  CHECK_INT(pipe(q), 0);
  off_t from = 6;
  /* Offset 6 leaves exactly four bytes, "6789". They are read from both pipes below, since tee
     leaves them in the first. */
  CHECK_INT(splice(src, &from, p[1], 0, 4, 0), 4);
  CHECK_INT(tee(p[0], q[1], 4, 0), 4);                   /* duplicates, does not consume */
  memset(buf, 0, sizeof buf);
  CHECK_INT(read(q[0], buf, sizeof buf), 4);
  CHECK_STR(buf, "6789");
  memset(buf, 0, sizeof buf);
  CHECK_INT(read(p[0], buf, sizeof buf), 4);
  CHECK_STR(buf, "6789");
  struct iovec v = {"gift", 4};
  CHECK_INT(vmsplice(p[1], &v, 1, 0), 4);
  memset(buf, 0, sizeof buf);
  CHECK_INT(read(p[0], buf, sizeof buf), 4);
  CHECK_STR(buf, "gift");
  CHECK_ERR(splice(src, 0, dst, 0, 4, 0), EINVAL);       /* neither end a pipe */

  /* Not every file system can preallocate, so EOPNOTSUPP is the one failure allowed. */
  int r = fallocate(dst, 0, 0, 1 << 20);
  if (r == 0) {
    struct stat st;
    fstat(dst, &st);
    CHECK_INT(st.st_size, 1 << 20);
    /* Punching a hole is valid only together with FALLOC_FL_KEEP_SIZE. */
    CHECK_INT(fallocate(dst, FALLOC_FL_KEEP_SIZE | FALLOC_FL_PUNCH_HOLE, 0, 4096), 0);
  } else {
    CHECK_INT(errno, EOPNOTSUPP);
  }
  /* A length of 0 means up to the end of the file. */
  CHECK_INT(sync_file_range(dst, 0, 0, SYNC_FILE_RANGE_WRITE), 0);
  CHECK_INT(syncfs(dst), 0);
  CHECK_INT(readahead(src, 0, 10), 0);
  CHECK_ERR(readahead(p[0], 0, 10), EINVAL);
  close(p[0]); close(p[1]); close(q[0]); close(q[1]);
  close(src);
  close(dst);
}

/* clone: a child that shares memory writes into ours; one that does not is
 * a process of its own with a working library. */
static volatile int shared_flag;
/* The returned 3 becomes the exit status of the cloned child. */
static int set_flag(void *arg) {
  shared_flag = (int)(long)arg;
  return 3;
}
static int own_process(void *arg) {
  (void)arg;
  shared_flag = 99;                                       /* our copy only */
  /* The raw call gives the kernel's view, so an id remembered from the parent would show up as a
     mismatch. */
  if (gettid() != getpid() || gettid() != syscall(SYS_getpid)) return 10;
  pthread_t t;                                            /* threads work in the child */
  if (pthread_create(&t, 0, record_tid, 0) || pthread_join(t, 0)) return 11;
  sigset_t m;
  /* With no new set, the call only reads the current mask. */
  sigprocmask(SIG_BLOCK, 0, &m);
  if (sigismember(&m, SIGUSR1)) return 12;               /* the caller's mask is back */
  return 5;
}

static void test_clone(void) {
  size_t size = 256 * 1024;
  char *stack = mmap(0, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  CHECK(stack != MAP_FAILED);
  int status = 0;
  /* The stack grows downwards, so the child gets the address just past its end. With CLONE_VM it
     runs in our memory, so the mapping must stay until waitpid returns. SIGCHLD lets an ordinary
     waitpid see the child. */
  pid_t pid = clone(set_flag, stack + size, CLONE_VM | SIGCHLD, (void *)42);
  CHECK(pid > 0);
  CHECK_INT(waitpid(pid, &status, 0), pid);
  CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  CHECK_INT(shared_flag, 42);

  pid_t ptid = 0;
  /* The first child has been collected, so its stack can be used again; this child works on a copy
     of it. */
  pid = clone(own_process, stack + size, SIGCHLD | CLONE_PARENT_SETTID, 0, &ptid);
  CHECK(pid > 0);
  CHECK_INT(ptid, pid);
  CHECK_INT(waitpid(pid, &status, 0), pid);
  CHECK(WIFEXITED(status));
  CHECK_INT(WEXITSTATUS(status), 5);
  /* The 99 stored by the child must not be visible here. */
  CHECK_INT(shared_flag, 42);

  CHECK_ERR(clone(set_flag, 0, SIGCHLD, 0), EINVAL);
  /* This and the next two flag sets must be refused before a child exists. Nothing waits for one,
     and its stack is unmapped right after. */
  CHECK_ERR(clone(set_flag, stack + size, CLONE_VM | CLONE_THREAD | CLONE_SIGHAND, 0), EINVAL);
  CHECK_ERR(clone(set_flag, stack + size, CLONE_VM | CLONE_SETTLS | SIGCHLD, 0, 0, 0), EINVAL);
  CHECK_ERR(clone(set_flag, stack + size, CLONE_VM | CLONE_CHILD_CLEARTID | SIGCHLD, 0, 0, 0, 0), EINVAL);
  munmap(stack, size);
}

static void test_clock_reads(void) {
  struct timex tx;
  /* Zeroed modes make the call a pure read, which needs no privilege. */
  memset(&tx, 0, sizeof tx);
  int state = adjtimex(&tx);
  CHECK(state >= TIME_OK && state <= TIME_ERROR);
  CHECK(tx.tick > 0);
  memset(&tx, 0, sizeof tx);
  CHECK(clock_adjtime(CLOCK_REALTIME, &tx) >= 0);
  CHECK_ERR(clock_adjtime(CLOCK_MONOTONIC, &tx), EOPNOTSUPP);
  struct ntptimeval ntv;
  CHECK(ntp_gettime(&ntv) >= 0);
  CHECK(ntv.time.tv_sec > 0);
  struct timeval old = {-5, -5};
  /* With no new adjustment given, the call only reports the pending one. The -5 values must be
     overwritten, and the microseconds must come back within 0 to 999999. */
  CHECK_INT(adjtime(0, &old), 0);
  CHECK(old.tv_usec >= 0 && old.tv_usec < 1000000);
  struct timeval big = {1001, 0};
  CHECK_ERR(adjtime(&big, 0), EINVAL);
  big.tv_sec = -1001;
  CHECK_ERR(adjtime(&big, 0), EINVAL);
  /* As root this call would really start to shift the system clock, so only the refusal is tried. */
  if (geteuid() != 0) {
    struct timeval small = {0, 10};
    CHECK_ERR(adjtime(&small, 0), EPERM);
  }
}

static void test_namespaces(void) {
  /* The unshared namespaces belong to the child, so its mounts and host name vanish with it and
     the test process keeps its own. */
  pid_t pid = fork();
  if (pid == 0) {
    if (unshare(CLONE_NEWNS | CLONE_NEWUTS) < 0) _exit(errno == EPERM || errno == EINVAL ? 77 : 1);
    /* Mounts are made private first, so that the tmpfs does not spread to the namespace we came
       from. */
    if (mount("none", "/", 0, MS_REC | MS_PRIVATE, 0) < 0) _exit(2);
    if (mkdir("mnt", 0700) < 0) _exit(3);
    if (mount("tarn-tmp", "mnt", "tmpfs", MS_NOSUID, "size=64k") < 0) _exit(errno == EPERM ? 77 : 4);
    int fd = open("mnt/inside", O_CREAT | O_WRONLY, 0600);
    if (fd < 0) _exit(5);
    close(fd);
    if (umount("mnt") < 0) _exit(6);
    /* The file lived in the tmpfs, so seeing it now would mean that the unmount had not taken
       effect. */
    if (access("mnt/inside", F_OK) == 0) _exit(6);
    if (umount2("mnt", MNT_DETACH) == 0) _exit(7);        /* already gone */
    if (errno != EINVAL) _exit(8);
    if (sethostname("tarn-ns", 7) < 0) _exit(9);
    char host[65];
    if (gethostname(host, sizeof host) < 0 || strcmp(host, "tarn-ns")) _exit(10);
    if (setdomainname("tarn.test", 9) < 0) _exit(11);
    char dom[65];
    if (getdomainname(dom, sizeof dom) < 0 || strcmp(dom, "tarn.test")) _exit(12);
    /* "tarn.test" has 9 characters and needs 10 bytes with its terminator, so a buffer of 9 must
       be refused rather than cut short. */
    if (getdomainname(dom, 9) == 0 || errno != EINVAL) _exit(13);
    _exit(0);
  }
  int status;
  waitpid(pid, &status, 0);
  CHECK(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) CHECK_NOTE("no namespaces here\n");
  else CHECK_INT(WEXITSTATUS(status), 0);
  /* The child made the directory on the real file system, so it outlives the mount namespace. It
     may be absent if the child gave up early, so the result is ignored. */
  rmdir("mnt");
}

int main(void) {
  test_vector_io();
  test_random_and_statx();
  test_process_calls();
  test_xattrs();
  test_splice_family();
  test_clone();
  test_clock_reads();
  test_namespaces();
  return check_finish();
}
