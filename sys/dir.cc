// Directory streams.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "sys/dirstream.h"

// readdir hands out pointers straight into the bytes that getdents64 wrote, so struct dirent has
// to match the kernel's record field for field.
static_assert(sizeof(struct dirent) == 280);
static_assert(__builtin_offsetof(struct dirent, d_off) == 8);
static_assert(__builtin_offsetof(struct dirent, d_reclen) == 16);
static_assert(__builtin_offsetof(struct dirent, d_type) == 18);
static_assert(__builtin_offsetof(struct dirent, d_name) == 19);

namespace {

DIR* new_stream(int fd) {
  DIR* d = static_cast<DIR*>(calloc(1, sizeof(DIR)));
  if (d) d->fd = fd;
  return d;
}

}  // namespace

extern "C" DIR* opendir(const char* path) {
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* d = new_stream(fd);
  // The raw call leaves errno as the failed calloc set it.
  if (!d) tarn::sys(SYS_close, fd);
  return d;
}

// Checks the descriptor before taking it over. On a failure, also a failed allocation, it stays
// open and still belongs to the caller.
extern "C" DIR* fdopendir(int fd) {
  struct stat st;
  if (fstat(fd, &st) < 0) return nullptr;
  long flags = tarn::sys(SYS_fcntl, fd, F_GETFL);
  if (flags < 0) {
    tarn::syscall_result(flags);
    return nullptr;
  }
  // fstat can succeed on an O_PATH descriptor, but its entries cannot be read, so it is refused
  // here.
  if (flags & O_PATH) {
    tarn::set_errno(EBADF);
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    tarn::set_errno(ENOTDIR);
    return nullptr;
  }
  tarn::sys(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  return new_stream(fd);
}

extern "C" int closedir(DIR* d) {
  int r = close(d->fd);
  free(d);
  return r;
}

// Asks the kernel for more only when the buffered entries are used up. The entry returned lies
// inside the stream's buffer: a later refill overwrites it and closedir frees it.
extern "C" struct dirent* readdir(DIR* d) {
  if (d->buf_pos >= d->buf_end) {
    long n = tarn::sys(SYS_getdents64, d->fd, d->buf, sizeof d->buf);
    if (n <= 0) {
      // A directory removed while open simply has no more entries.
      if (n < 0 && n != -ENOENT) tarn::syscall_result(n);
      return nullptr;
    }
    d->buf_end = static_cast<int>(n);
    d->buf_pos = 0;
  }
  struct dirent* e = reinterpret_cast<struct dirent*>(d->buf + d->buf_pos);
  d->buf_pos += e->d_reclen;
  d->tell_position = e->d_off;
  return e;
}

extern "C" int readdir_r(DIR* __restrict d, struct dirent* __restrict entry, struct dirent** __restrict result) {
  tarn::lock_guard hold(&d->lock);
  int saved = tarn::current_thread()->errno_value;
  // readdir returns null both at the end and on an error; clearing errno first tells the two
  // apart.
  tarn::set_errno(0);
  struct dirent* e = readdir(d);
  int e_now = tarn::current_thread()->errno_value;
  if (e_now) return e_now;
  tarn::set_errno(saved);
  // Records vary in length, so only this record's own bytes are copied.
  if (e) memcpy(entry, e, e->d_reclen);
  *result = e ? entry : nullptr;
  return 0;
}

namespace {
void reposition(DIR* d, long pos) {
  tarn::lock_guard hold(&d->lock);
  tarn::sys(SYS_lseek, d->fd, pos, SEEK_SET);
  // Emptying the buffer makes the next readdir fetch from the new position; otherwise it would go
  // on with entries read before the move.
  d->buf_pos = d->buf_end = 0;
  d->tell_position = pos;
}
}  // namespace

extern "C" void rewinddir(DIR* d) { reposition(d, 0); }
extern "C" void seekdir(DIR* d, long pos) { reposition(d, pos); }
extern "C" long telldir(DIR* d) { return d->tell_position; }
extern "C" int dirfd(DIR* d) noexcept { return d->fd; }
