// Streams over a fixed memory buffer.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace tarn {
namespace {

// Serves a stdio stream from a fixed byte buffer, either the caller's or one allocated with the
// stream. fmemopen records position, valid length and size limit in a cookie, then installs the
// operations that work on it. Reads stop at the length, writes and seeks at the size, and a write
// ending past the length raises it. Closing releases nothing, because the cookie and an allocated
// buffer live in the stream's own block.
struct memory_cookie {
  size_t position, length, size;
  unsigned char* data;
  char mode;
};

memory_cookie* cookie_of(FILE* f) { return static_cast<memory_cookie*>(f->cookie); }

size_t memory_read(FILE* f, unsigned char* dst, size_t len) {
  memory_cookie* c = cookie_of(f);
  size_t left = c->position < c->length ? c->length - c->position : 0;
  if (len > left) {
    len = left;
    f->stream_flags |= stream_at_eof;
  }
  memcpy(dst, c->data + c->position, len);
  c->position += len;
  // Data beyond the request is read ahead into the stream buffer, so the position runs ahead of
  // the reader: with 100 valid bytes, a 10-byte read buffers the other 90 if they fit and leaves
  // the position at 100.
  left -= len;
  if (left > f->buffer_size) left = f->buffer_size;
  memcpy(f->buffer, c->data + c->position, left);
  c->position += left;
  f->read_pos = f->buffer;
  f->read_end = f->buffer + left;
  return len;
}

size_t memory_write(FILE* f, const unsigned char* src, size_t len) {
  memory_cookie* c = cookie_of(f);
  size_t pending = static_cast<size_t>(f->write_pos - f->write_base);
  if (pending) {
    const unsigned char* base = f->write_base;
    // The window is emptied first; otherwise the nested call would find the same pending bytes and
    // recurse without end.
    f->write_pos = f->write_base;
    if (memory_write(f, base, pending) < pending) return 0;
  }
  if (c->mode == 'a') c->position = c->length;
  size_t room = c->size - c->position;
  size_t n = len < room ? len : room;
  memcpy(c->data + c->position, src, n);
  c->position += n;
  if (c->position > c->length) {
    // New data gets a terminator if there is room. In a full buffer only a write-only stream gives
    // up its last byte for it: 8 bytes written at size 8 leave 7 and a null.
    c->length = c->position;
    if (c->length < c->size) c->data[c->length] = 0;
    else if ((f->stream_flags & stream_no_read) && c->size) c->data[c->size - 1] = 0;
  }
  if (n < len) {
    // The buffer is full: what did not fit is reported, not dropped silently.
    f->write_pos = f->write_base = f->write_end = nullptr;
    f->stream_flags |= stream_has_error;
    set_errno(ENOSPC);
    return n;
  }
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  return len;
}

long memory_seek(FILE* f, long off, int whence) {
  memory_cookie* c = cookie_of(f);
  size_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? c->position : c->length;
  long target;
  if (whence < 0 || whence > 2 || __builtin_add_overflow(static_cast<long>(base), off, &target) || target < 0 ||
      static_cast<size_t>(target) > c->size) {
    set_errno(EINVAL);
    return -1;
  }
  c->position = static_cast<size_t>(target);
  return target;
}

int memory_close(FILE*) { return 0; }

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" FILE* fmemopen(void* __restrict buf, size_t size, const char* __restrict mode) noexcept {
  if (!mode_is_valid(mode)) return nullptr;
  if (!buf && size > static_cast<size_t>(INT64_MAX)) {
    set_errno(ENOMEM);
    return nullptr;
  }
  FILE* f = allocate_stream(sizeof(memory_cookie), BUFSIZ, buf ? 0 : size);
  if (!f) return nullptr;
  memory_cookie* c = cookie_of(f);
  c->data = buf ? static_cast<unsigned char*>(buf) : f->buffer + BUFSIZ;
  c->size = size;
  c->mode = *mode;
  bool update = strchr(mode, '+') != nullptr;
  if (!update) f->stream_flags = *mode == 'r' ? stream_no_write : stream_no_read;
  // 'r' treats the whole buffer as data, nulls included, while 'a' ends the data at the first
  // null. 'w' relies on the zero length and position left by allocate_stream.
  if (*mode == 'r') c->length = size;
  else if (*mode == 'a') c->length = c->position = strnlen(reinterpret_cast<char*>(c->data), size);
  else if (update && size) c->data[0] = 0;
  f->read_op = memory_read;
  f->write_op = memory_write;
  f->seek_op = memory_seek;
  f->close_op = memory_close;
  open_list_add(f);
  return f;
}
