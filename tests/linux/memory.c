/* Mappings, protection, locking, advice, the program break, memfd and
 * shared-memory names. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "check.h"

/* Each test makes memory calls whose outcome can be stated exactly, refusals as well as successes,
   and main runs them in turn before returning what check_finish gives. Stores that are expected to
   fault happen in a forked child through child_signal, so the test process outlives them. The
   tests pass nothing to one another: each makes its own mappings, descriptors and names, and one
   whose main mapping fails returns early instead of touching MAP_FAILED. The error macros clear
   errno before the call, so a stale value cannot pass for the expected one. */
#define CHECK_ERR(call, e) do { errno = 0; CHECK_INT((long)(call), -1); CHECK_INT(errno, (e)); } while (0)
#define CHECK_MAP_ERR(call, e) do { errno = 0; CHECK((call) == MAP_FAILED); CHECK_INT(errno, (e)); } while (0)

/* Runs fn in a child; returns the signal that ended it, or 0. */
static int child_signal(void (*fn)(void *), void *arg) {
  /* Private pages are copied on write after the fork, so a byte stored by fn does not show up in
     the parent's private mapping. The child leaves by _exit, which skips exit handlers and
     buffered output inherited from the parent. */
  pid_t pid = fork();
  if (pid == 0) { fn(arg); _exit(0); }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

static void write_byte(void *p) { *(volatile char *)p = 1; }

static void test_mmap(void) {
  CHECK_MAP_ERR(mmap(0, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 4095), EINVAL);
  CHECK_MAP_ERR(mmap(0, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 1), EINVAL);
  CHECK_MAP_ERR(mmap(0, PTRDIFF_MAX, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), ENOMEM);
  /* SIZE_MAX rounded up to whole pages would wrap round to 0, so this pins the answer to ENOMEM
     for a length that overflows. */
  CHECK_MAP_ERR(mmap(0, SIZE_MAX, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), ENOMEM);
  /* Without MAP_ANONYMOUS the descriptor counts, and -1 is not an open one. */
  CHECK_MAP_ERR(mmap(0, 4096, PROT_READ, MAP_SHARED, -1, 0), EBADF);

  char *p = mmap(0, 3 * 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  CHECK(p != MAP_FAILED);
  if (p == MAP_FAILED) return;
  CHECK_INT(p[5000], 0);
  memset(p, 'a', 3 * 4096);
  /* MAP_FIXED replaces the middle page with a fresh one */
  char *q = mmap(p + 4096, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  CHECK(q == p + 4096);
  /* Byte 4096 is the first of the new page; 4095 and 8192 are its neighbours on either side and
     must keep their 'a'. */
  CHECK_INT(p[4096], 0);
  CHECK_INT(p[4095], 'a');
  CHECK_INT(p[8192], 'a');

  /* unaligned start and length are rounded out to whole pages */
  CHECK_INT(mprotect(p + 100, 10, PROT_READ), 0);
  /* Bytes 100 to 109 were asked for, yet 4000 lies in the same page and faults too, while 4096
     starts the next page and stays writable. */
  CHECK_INT(child_signal(write_byte, p + 4000), SIGSEGV);
  CHECK_INT(child_signal(write_byte, p + 4096), 0);
  CHECK_INT(mprotect(p + 4095, 2, PROT_READ), 0);    /* touches pages 0 and 1 */
  CHECK_INT(child_signal(write_byte, p + 4096), SIGSEGV);
  CHECK_INT(child_signal(write_byte, p + 8192), 0);
  /* All three pages need the same protection again, because mremap below treats them as one
     mapping and the result is written to. */
  CHECK_INT(mprotect(p, 3 * 4096, PROT_READ | PROT_WRITE), 0);

  /* growing in place or by moving keeps the contents */
  char *r = mremap(p, 3 * 4096, 64 * 4096, MREMAP_MAYMOVE);
  CHECK(r != MAP_FAILED);
  if (r == MAP_FAILED) return;
  CHECK_INT(r[0], 'a');
  CHECK_INT(r[8192], 'a');
  /* The last byte of the enlarged range, 262143, shows that the added pages are mapped and
     writable. */
  r[64 * 4096 - 1] = 'z';
  CHECK_MAP_ERR(mremap(r, 4096, PTRDIFF_MAX, MREMAP_MAYMOVE), ENOMEM);
  /* MREMAP_FIXED moves to the given address */
  char *target = mmap(0, 4 * 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  CHECK(target != MAP_FAILED);
  /* This shrinks 64 pages to 2 while moving them. They replace pages 1 and 2 of the four reserved
     at target, so pages 0 and 3 remain PROT_NONE. */
  char *s = mremap(r, 64 * 4096, 2 * 4096, MREMAP_MAYMOVE | MREMAP_FIXED, target + 4096);
  CHECK(s == target + 4096);
  CHECK_INT(s[0], 'a');
  CHECK_INT(munmap(target, 4 * 4096), 0);
  CHECK_ERR(munmap(target + 1, 4096), EINVAL);
}

static void test_file_mapping(void) {
  int fd = open("mapped", O_RDWR | O_CREAT | O_TRUNC, 0600);
  CHECK(fd >= 0);
  CHECK_INT(ftruncate(fd, 8192), 0);
  /* The file is 8192 bytes long and the mapping starts at 4096, so only the first mapped page has
     file data behind it. The second lies past the end, and touching it would raise SIGBUS. */
  char *p = mmap(0, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 4096);
  CHECK(p != MAP_FAILED);
  if (p == MAP_FAILED) return;
  memcpy(p, "second page", 11);
  CHECK_INT(msync(p, 4096, MS_SYNC), 0);
  CHECK_ERR(msync(p + 1, 4096, MS_SYNC), EINVAL);
  /* Eleven bytes are stored and read without a terminator; the zeroed twelfth byte ends the string
     for CHECK_STR. */
  char buf[12] = {0};
  CHECK_INT(pread(fd, buf, 11, 4096), 11);
  CHECK_STR(buf, "second page");
  unsigned char vec[2] = {0xff, 0xff};
  CHECK_INT(mincore(p, 8192, vec), 0);
  /* Only bit 0 of each byte has a defined meaning, and only the first page was written, so the
     page past the end of the file is not judged. */
  CHECK(vec[0] & 1);
  CHECK_INT(munmap(p, 8192), 0);
  close(fd);
}

static void test_lock_and_advice(void) {
  char *p = mmap(0, 2 * 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  CHECK(p != MAP_FAILED);
  if (p == MAP_FAILED) return;
  /* Locking depends on limits and privileges, so a refusal with one of the known errors is
     accepted and the lock checks are skipped. */
  int r = mlock(p, 4096);
  if (r == 0) {
    CHECK_INT(munlock(p, 4096), 0);
    CHECK_INT(mlock2(p, 4096, 0), 0);
    CHECK_INT(munlock(p, 4096), 0);
    r = mlock2(p, 4096, MLOCK_ONFAULT);
    CHECK(r == 0 || errno == EINVAL);
    if (r == 0) CHECK_INT(munlock(p, 4096), 0);
  } else {
    CHECK(errno == EPERM || errno == ENOMEM || errno == EAGAIN);
  }
  CHECK_ERR(mlock2(p, 4096, 0x80), EINVAL);
  CHECK_ERR(mlockall(0), EINVAL);
  CHECK_INT(munlockall(), 0);

  memset(p, 'x', 2 * 4096);
  /* POSIX "don't need" is only advice: the data stays */
  errno = 1234;
  /* The posix_ form returns the error number itself, so results are compared directly and errno
     must still hold 1234 after the failing calls below. */
  CHECK_INT(posix_madvise(p, 2 * 4096, POSIX_MADV_DONTNEED), 0);
  CHECK_INT(p[100], 'x');
  CHECK_INT(posix_madvise(p, 4096, POSIX_MADV_SEQUENTIAL), 0);
  CHECK_INT(posix_madvise(p, 4096, 12345), EINVAL);
  CHECK_INT(posix_madvise(p + 1, 4096, POSIX_MADV_NORMAL), EINVAL);
  CHECK_INT(errno, 1234);
  /* the Linux advice does discard private pages */
  CHECK_INT(madvise(p, 4096, MADV_DONTNEED), 0);
  /* Page 0 reads as zeros again, while byte 5000 in page 1 was outside the advised range. */
  CHECK_INT(p[100], 0);
  CHECK_INT(p[5000], 'x');
  CHECK_ERR(madvise(p, 4096, 12345), EINVAL);
  munmap(p, 2 * 4096);
}

/* The break is expected to be readable but fixed: moving it either way gives ENOMEM, and the final
   sbrk(0) proves that the refused calls left it alone. */
static void test_break(void) {
  void *b = sbrk(0);
  CHECK(b != (void *)-1);
  CHECK(sbrk(0) == b);
  CHECK_ERR(sbrk(4096), ENOMEM);
  CHECK_ERR(sbrk(-4096), ENOMEM);
  CHECK_ERR(brk((char *)b + 4096), ENOMEM);
  CHECK(sbrk(0) == b);
}

static void test_memfd(void) {
  int fd = memfd_create("tarn-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  CHECK(fd >= 0);
  if (fd < 0) return;
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  /* A new memfd is empty, so it needs a length before a store through the mapping can succeed. */
  CHECK_INT(ftruncate(fd, 4096), 0);
  char *a = mmap(0, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  char *b = mmap(0, 4096, PROT_READ, MAP_SHARED, fd, 0);
  CHECK(a != MAP_FAILED && b != MAP_FAILED);
  if (a != MAP_FAILED && b != MAP_FAILED) {
    strcpy(a, "shared");
    CHECK_STR(b, "shared");
  }
  CHECK_ERR(memfd_create("x", 0x4000), EINVAL);
  close(fd);
}

static void test_shm_names(void) {
  char long_name[300];
  memset(long_name, 'n', sizeof long_name);
  long_name[256] = 0;                               /* 256 bytes: too long */
  CHECK_ERR(shm_open(long_name, O_RDWR | O_CREAT, 0600), ENAMETOOLONG);
  CHECK_ERR(shm_unlink(long_name), ENAMETOOLONG);
  long_name[0] = '/';                               /* a slash, then 255 bytes: fits */
  int fd = shm_open(long_name, O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == ENOENT) { CHECK_NOTE("no /dev/shm here\n"); return; }
  CHECK(fd >= 0);
  close(fd);
  /* Dropping the slash must name the same object. */
  CHECK_INT(shm_unlink(long_name + 1), 0);

  /* Once leading slashes are dropped, a name must not be empty, hold a slash or be a dot entry:
     "//" leaves nothing and "//." leaves ".". */
  static const char *const bad[] = {"a/b", "/a/b", "", "/", "//", ".", "/..", "//."};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    errno = 0;
    CHECK_INT(shm_open(bad[i], O_RDWR | O_CREAT, 0600), -1);
    if (errno != EINVAL) { CHECK_NOTE(bad[i]); CHECK_NOTE(": not EINVAL\n"); check_failures++; }
  }

  char name[40] = "//tarn-shm-";
  long pid = getpid();
  /* 11 is the length of the prefix "//tarn-shm-". The process id follows it, so that runs side by
     side do not collide. */
  int n = 11;
  char digits[16]; int k = 0;
  /* Digits come out lowest first and are copied back in reverse: 407 is stored as 7, 0, 4 and
     appended as "407". */
  do { digits[k++] = (char)('0' + pid % 10); pid /= 10; } while (pid);
  while (k) name[n++] = digits[--k];
  name[n] = 0;
  fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0640);
  CHECK(fd >= 0);
  CHECK_INT(fcntl(fd, F_GETFD), FD_CLOEXEC);
  struct stat st;
  char path[64] = "/dev/shm/";
  strcat(path, name + 2);
  CHECK_INT(stat(path, &st), 0);
  CHECK_INT(st.st_mode & 0777, 0640);
  /* One slash, two slashes or none must all reach the same object, so exclusive creation finds it
     already there. */
  CHECK_ERR(shm_open(name + 1, O_RDWR | O_CREAT | O_EXCL, 0600), EEXIST);
  int again = shm_open(name + 2, O_RDONLY, 0);
  CHECK(again >= 0);
  close(again);
  /* a link in /dev/shm is never followed */
  char link_path[64] = "/dev/shm/";
  strcat(link_path, name + 2);
  strcat(link_path, "-link");
  if (symlink(path, link_path) == 0) {
    /* Skipping the 9 characters of "/dev/shm/" leaves the bare name of the link. */
    CHECK_ERR(shm_open(link_path + 9, O_RDONLY, 0), ELOOP);
    unlink(link_path);
  }
  close(fd);
  CHECK_INT(shm_unlink(name), 0);
  CHECK_ERR(shm_unlink(name), ENOENT);
}

int main(void) {
  test_mmap();
  test_file_mapping();
  test_lock_and_advice();
  test_break();
  test_memfd();
  test_shm_names();
  return check_finish();
}
