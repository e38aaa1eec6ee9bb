// Error and end-of-file state, the descriptor, and buffering control.
#include <errno.h>
#include <stdio.h>
#include <stdio_ext.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

using namespace tarn;

extern "C" {

// The _unlocked forms do the work on the flag word; the plain forms below hold a stream_guard
// round them. The guard takes no second lock if the thread already holds the stream.
int feof_unlocked(FILE* f) noexcept { return (f->stream_flags & stream_at_eof) != 0; }
int ferror_unlocked(FILE* f) noexcept { return (f->stream_flags & stream_has_error) != 0; }
void clearerr_unlocked(FILE* f) noexcept { f->stream_flags &= ~(stream_at_eof | stream_has_error); }

int feof(FILE* f) noexcept {
  stream_guard g(f);
  return feof_unlocked(f);
}

int ferror(FILE* f) noexcept {
  stream_guard g(f);
  return ferror_unlocked(f);
}

void clearerr(FILE* f) noexcept {
  stream_guard g(f);
  clearerr_unlocked(f);
}

int fileno_unlocked(FILE* f) noexcept {
  // Streams without a descriptor, such as string and wide-string records, carry -1 here.
  if (f->descriptor < 0) {
    set_errno(EBADF);
    return -1;
  }
  return f->descriptor;
}

int fileno(FILE* f) noexcept {
  stream_guard g(f);
  return fileno_unlocked(f);
}

// Changes the buffer fields without taking the lock or moving the read and write windows, so it
// belongs before the first I/O on the stream. A caller's buffer stays in use afterwards and must
// outlive that use.
int setvbuf(FILE* __restrict f, char* __restrict buf, int type, size_t size) noexcept {
  if (type != _IONBF && type != _IOLBF && type != _IOFBF) return -1;
  f->line_end_char = -1;
  if (type == _IONBF) {
    // `buffer` keeps its address, so the pushback bytes before it remain available.
    f->buffer_size = 0;
  } else {
    // The first eight bytes of the caller's buffer become the pushback area, so a size of 1024
    // leaves 1016 for data. A null or smaller buffer is ignored: the stream keeps its current one
    // and the call still returns 0.
    if (buf && size >= pushback_size) {
      f->buffer = reinterpret_cast<unsigned char*>(buf) + pushback_size;
      f->buffer_size = size - pushback_size;
    }
    // A stream with no buffer space, for instance after _IONBF or with a size of exactly 8, is not
    // marked line buffered.
    if (type == _IOLBF && f->buffer_size) f->line_end_char = '\n';
  }
  f->stream_flags |= stream_buffer_set;
  return 0;
}

void setbuf(FILE* __restrict f, char* __restrict buf) noexcept { setvbuf(f, buf, buf ? _IOFBF : _IONBF, BUFSIZ); }

void setbuffer(FILE* f, char* buf, size_t size) noexcept { setvbuf(f, buf, buf ? _IOFBF : _IONBF, size); }

void setlinebuf(FILE* f) noexcept { setvbuf(f, nullptr, _IOLBF, 0); }

// Inspection of a stream's buffer state.
size_t __fpending(FILE* f) noexcept { return f->write_end ? static_cast<size_t>(f->write_pos - f->write_base) : 0; }

// Discards pending output and unread input alike. With null windows the inline getc and putc fall
// through to __uflow and __overflow.
void __fpurge(FILE* f) noexcept {
  f->write_pos = f->write_base = f->write_end = nullptr;
  f->read_pos = f->read_end = nullptr;
}

int fpurge(FILE* f) noexcept {
  __fpurge(f);
  return 0;
}

size_t __freadahead(FILE* f) noexcept { return f->read_end ? static_cast<size_t>(f->read_end - f->read_pos) : 0; }

const char* __freadptr(FILE* f, size_t* size) noexcept {
  // Also true when there is no read window, since both pointers are then null; *size is left
  // unset.
  if (f->read_pos == f->read_end) return nullptr;
  *size = static_cast<size_t>(f->read_end - f->read_pos);
  return reinterpret_cast<const char*>(f->read_pos);
}

// There is no bounds check: n must not exceed the size that __freadptr reported.
void __freadptrinc(FILE* f, size_t n) noexcept { f->read_pos += n; }

void __fseterr(FILE* f) noexcept { f->stream_flags |= stream_has_error; }

// Tells the current direction: true for a read-only stream, or while a read window is set up.
// __freadable below tests permission instead.
int __freading(FILE* f) noexcept { return (f->stream_flags & stream_no_write) || f->read_end; }

int __fwriting(FILE* f) noexcept { return (f->stream_flags & stream_no_read) || f->write_end; }

int __freadable(FILE* f) noexcept { return !(f->stream_flags & stream_no_read); }

int __fwritable(FILE* f) noexcept { return !(f->stream_flags & stream_no_write); }

int __flbf(FILE* f) noexcept { return f->line_end_char >= 0; }

size_t __fbufsize(FILE* f) noexcept { return f->buffer_size; }

int __fsetlocking(FILE*, int) noexcept { return 0; }

}  // extern "C"
