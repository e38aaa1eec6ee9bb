// Streams over user-supplied operations: fopencookie.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace tarn {
namespace {

// Holds the caller's pointer and a copy of its function table, so the table passed to fopencookie
// need not outlive that call.
struct user_cookie {
  void* cookie;
  cookie_io_functions_t io;
};

user_cookie* cookie_of(FILE* f) { return static_cast<user_cookie*>(f->cookie); }

// Interprets one result of the user's read function.
bool read_result(FILE* f, ssize_t r) {
  // Zero is end of file and a negative result is an error; either one sets its flag and ends the
  // read.
  if (r > 0) return true;
  f->stream_flags |= r == 0 ? stream_at_eof : stream_has_error;
  return false;
}

size_t cookie_read(FILE* f, unsigned char* dst, size_t len) {
  user_cookie* c = cookie_of(f);
  if (!c->io.read) {
    f->stream_flags |= stream_has_error;
    return 0;
  }
  // On a buffered stream the last byte is held back so that fetching it refills the buffer. A
  // request for 10 reads 9 directly and 1 through the buffer; a request for 1 goes straight to the
  // refill. len must be at least 1, or this would wrap.
  size_t want = len - (f->buffer_size != 0);
  size_t got = 0;
  if (want) {
    ssize_t r = c->io.read(c->cookie, reinterpret_cast<char*>(dst), want);
    if (!read_result(f, r)) return 0;
    // Clamped, so that a function claiming more than it was asked for cannot push the count past
    // the request.
    got = static_cast<size_t>(r) < want ? static_cast<size_t>(r) : want;
    // A short read is returned as it is, without calling the user's function again.
    if (got < want || !f->buffer_size) return got;
  }
  // The last byte asked for comes through a refill of the buffer.
  ssize_t r = c->io.read(c->cookie, reinterpret_cast<char*>(f->buffer), f->buffer_size);
  // The bytes already placed in dst still count; the flag tells the caller why there are no more.
  if (!read_result(f, r)) return got;
  size_t n = static_cast<size_t>(r) < f->buffer_size ? static_cast<size_t>(r) : f->buffer_size;
  f->read_pos = f->buffer;
  f->read_end = f->buffer + n;
  dst[got] = *f->read_pos++;
  return len;
}

// Writes all of [p, p + n) through the user's function; false on failure.
bool write_all(user_cookie* c, const unsigned char* p, size_t n, size_t* written) {
  *written = 0;
  while (n) {
    ssize_t r = c->io.write(c->cookie, reinterpret_cast<const char*>(p), n);
    // Zero counts as failure too, since retrying without progress could loop for ever.
    if (r <= 0) return false;
    size_t k = static_cast<size_t>(r) < n ? static_cast<size_t>(r) : n;
    p += k;
    n -= k;
    *written += k;
  }
  return true;
}

// Sends the buffered bytes first, then src, and reports only on src. If the buffered part fails
// the result is 0; if it goes out and 2 of 3 new bytes follow, the result is 2.
size_t cookie_write(FILE* f, const unsigned char* src, size_t len) {
  user_cookie* c = cookie_of(f);
  size_t pending = static_cast<size_t>(f->write_pos - f->write_base);
  size_t done = 0;
  bool ok = true;
  // With no write function the output is discarded and reported as written.
  if (c->io.write) {
    ok = write_all(c, f->write_base, pending, &done);
    if (ok) ok = write_all(c, src, len, &done);
    else done = 0;
  } else {
    done = len;
  }
  if (!ok) {
    // Null pointers drop what was pending and send the next write through prepare_write.
    f->write_pos = f->write_base = f->write_end = nullptr;
    f->stream_flags |= stream_has_error;
    return done;
  }
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  return len;
}

long cookie_seek(FILE* f, long off, int whence) {
  user_cookie* c = cookie_of(f);
  if (whence < 0 || whence > 2) {
    set_errno(EINVAL);
    return -1;
  }
  if (!c->io.seek) {
    set_errno(ENOTSUP);
    return -1;
  }
  // The user's function reads the offset from pos and leaves the resulting position there, which
  // becomes the return value.
  off_t pos = off;
  if (c->io.seek(c->cookie, &pos, whence) < 0) return -1;
  return pos;
}

int cookie_close(FILE* f) {
  user_cookie* c = cookie_of(f);
  return c->io.close ? c->io.close(c->cookie) : 0;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" FILE* fopencookie(void* __restrict cookie, const char* __restrict mode,
                             cookie_io_functions_t io) noexcept {
  if (!mode_is_valid(mode)) return nullptr;
  FILE* f = allocate_stream(sizeof(user_cookie), default_buffer_size, 0);
  if (!f) return nullptr;
  user_cookie* c = cookie_of(f);
  c->cookie = cookie;
  c->io = io;
  // Without '+', "r" forbids writing and the other modes forbid reading; with it, neither flag is
  // set.
  if (!strchr(mode, '+')) f->stream_flags = *mode == 'r' ? stream_no_write : stream_no_read;
  f->read_op = cookie_read;
  f->write_op = cookie_write;
  f->seek_op = cookie_seek;
  f->close_op = cookie_close;
  // 0 is the free state of the lock word, so locking is on for this stream from the start.
  f->lock_word = 0;
  open_list_add(f);
  return f;
}
