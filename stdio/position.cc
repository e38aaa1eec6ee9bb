// Positioning: fseek, ftell and their relatives.
#include <errno.h>
#include <limits.h>
#include <stdio.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace tarn {

int stream_seek(FILE* f, long off, int whence) {
  if (whence < 0 || whence > 2) {
    set_errno(EINVAL);
    return -1;
  }
  // The kernel's position is ahead of the caller's by the unread window.
  if (whence == SEEK_CUR && f->read_end) off -= f->read_end - f->read_pos;
  // Pending output belongs at the old position, so it is written before the seek; a null write_pos
  // afterwards means that failed.
  if (f->write_pos != f->write_base) {
    f->write_op(f, nullptr, 0);
    if (!f->write_pos) return -1;
  }
  f->write_pos = f->write_base = f->write_end = nullptr;
  if (f->seek_op(f, off, whence) < 0) return -1;
  // The read window is dropped only once the seek has succeeded, so a failed one keeps the unread
  // bytes and the end-of-file flag.
  f->read_pos = f->read_end = nullptr;
  f->stream_flags &= ~stream_at_eof;
  return 0;
}

long stream_tell(FILE* f) {
  // Pending output in append mode will land at the end of the file, so the position is measured
  // from there.
  int whence = (f->stream_flags & stream_append) && f->write_pos != f->write_base ? SEEK_END : SEEK_CUR;
  long pos = f->seek_op(f, 0, whence);
  if (pos < 0) return pos;
  // With the kernel at 4096 and 96 bytes unread the caller is at 4000; with 10 bytes pending
  // instead, at 4106.
  if (f->read_end) pos -= f->read_end - f->read_pos;
  else if (f->write_pos) pos += f->write_pos - f->write_base;
  return pos;
}

}  // namespace tarn

using namespace tarn;

extern "C" {

int fseeko(FILE* f, off_t off, int whence) noexcept {
  stream_guard g(f);
  return stream_seek(f, off, whence);
}

int fseek(FILE* f, long off, int whence) noexcept { return fseeko(f, off, whence); }

off_t ftello(FILE* f) noexcept {
  stream_guard g(f);
  return stream_tell(f);
}

long ftell(FILE* f) noexcept { return ftello(f); }

void rewind(FILE* f) noexcept {
  stream_guard g(f);
  stream_seek(f, 0, SEEK_SET);
  // The error flag is cleared even when the seek fails, as its result is dropped.
  f->stream_flags &= ~stream_has_error;
}

int fgetpos(FILE* __restrict f, fpos_t* __restrict pos) noexcept {
  off_t p = ftello(f);
  if (p < 0) return -1;
  *pos = fpos_t{};
  pos->__offset = p;
  return 0;
}

int fsetpos(FILE* f, const fpos_t* pos) noexcept { return fseeko(f, pos->__offset, SEEK_SET); }

}  // extern "C"
