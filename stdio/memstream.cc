// Streams that write into a growing allocation: open_memstream and
// open_wmemstream.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace tarn {
namespace {

// Collects written data in a heap block that grows on demand, and publishes its address and size
// through the caller's two pointers. open_growing sets up the stream for bytes or wide characters.
// Each write operation first pushes out pending window bytes, then makes room with grow, stores at
// the position and updates the size. A seek only moves the position; a later write beyond the end
// grows the block as needed. The block outlives the stream and is the caller's to free, but its
// address may change with any write that grows it.
struct growing_cookie {
  void** user_buffer;
  size_t* user_size;
  size_t position, length, capacity;  // in elements
  void* data;
  mbstate_t state;                   // wide streams: bytes not yet converted
};

growing_cookie* cookie_of(FILE* f) { return static_cast<growing_cookie*>(f->cookie); }

// Makes room for `need` elements plus a terminator; the new part is zero.
bool grow(growing_cookie* c, size_t need, size_t element, size_t max_elements) {
  // Equality is not enough, because the terminator needs one element beyond `need`.
  if (need < c->capacity) return true;
  if (need >= max_elements) {
    set_errno(ENOMEM);
    return false;
  }
  // The OR is no smaller than either operand, so capacity at least doubles: need 10 at capacity 7
  // gives 11 | 15 = 15. Near the limit only the exact size is requested.
  size_t n = (need + 1) | (2 * c->capacity + 1);
  if (n > max_elements) n = need + 1;
  void* p = realloc(c->data, n * element);
  if (!p) return false;
  // realloc leaves the added part undefined; zeroing it supplies the terminator and fills any gap
  // left by a seek past the end.
  memset(static_cast<char*>(p) + c->capacity * element, 0, (n - c->capacity) * element);
  c->data = p;
  c->capacity = n;
  *c->user_buffer = p;
  return true;
}

size_t flush_pending(FILE* f, size_t (*op)(FILE*, const unsigned char*, size_t)) {
  size_t pending = static_cast<size_t>(f->write_pos - f->write_base);
  if (!pending) return 0;
  const unsigned char* base = f->write_base;
  // `op` calls this function again, so the window must already look empty or the recursion would
  // not end.
  f->write_pos = f->write_base;
  return op(f, base, pending) < pending ? static_cast<size_t>(-1) : 0;
}

// With null pointers nothing counts as pending, so a later write does not retry the lost bytes.
void write_failed(FILE* f) {
  f->write_pos = f->write_base = f->write_end = nullptr;
  f->stream_flags |= stream_has_error;
}

void reset_window(FILE* f) {
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
}

// The published size is the position after the write, not the length: going back to 0 in a 10-byte
// stream and writing 3 bytes reports 3.
size_t byte_write(FILE* f, const unsigned char* src, size_t len) {
  growing_cookie* c = cookie_of(f);
  if (flush_pending(f, byte_write)) return 0;
  if (!grow(c, c->position + len, 1, static_cast<size_t>(INT64_MAX))) {
    write_failed(f);
    return 0;
  }
  memcpy(static_cast<char*>(c->data) + c->position, src, len);
  c->position += len;
  if (c->position > c->length) c->length = c->position;
  *c->user_size = c->position;
  reset_window(f);
  return len;
}

constexpr size_t wide_limit = size_t{1} << 61;

size_t wide_write(FILE* f, const unsigned char* src, size_t len) {
  growing_cookie* c = cookie_of(f);
  if (flush_pending(f, wide_write)) return 0;
  // At most one wide character per byte.
  if (!grow(c, c->position + len, sizeof(wchar_t), wide_limit)) {
    write_failed(f);
    return 0;
  }
  auto* out = static_cast<wchar_t*>(c->data);
  const char* s = reinterpret_cast<const char*>(src);
  size_t left = len;
  while (left) {
    wchar_t wc;
    size_t r = mbrtowc(&wc, s, left, &c->state);
    if (r == static_cast<size_t>(-2)) break;  // the rest waits in the state
    if (r == static_cast<size_t>(-1)) {
      write_failed(f);
      return len - left;
    }
    // mbrtowc returns 0 for a null character although it used one byte; without this the loop
    // would never advance.
    if (r == 0) r = 1;
    out[c->position++] = wc;
    s += r;
    left -= r;
  }
  if (c->position > c->length) c->length = c->position;
  *c->user_size = c->position;
  reset_window(f);
  return len;
}

long grow_seek(FILE* f, long off, int whence, long limit) {
  growing_cookie* c = cookie_of(f);
  long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long>(c->position) : static_cast<long>(c->length);
  long target;
  if (whence < 0 || whence > 2 || __builtin_add_overflow(base, off, &target) || target < 0 || target > limit) {
    set_errno(EINVAL);
    return -1;
  }
  c->position = static_cast<size_t>(target);
  // A character left half converted must not be completed by bytes meant for the new position.
  c->state = mbstate_t{};
  return target;
}

long byte_seek(FILE* f, long off, int whence) { return grow_seek(f, off, whence, INT64_MAX); }
// INT64_MAX / 4 is 2^61 - 1, just below wide_limit, so such a position still fits grow's element
// limit.
long wide_seek(FILE* f, long off, int whence) { return grow_seek(f, off, whence, INT64_MAX / 4); }

size_t no_read(FILE* f, unsigned char*, size_t) {
  f->stream_flags |= stream_has_error;
  return 0;
}

int nothing_to_close(FILE*) { return 0; }

FILE* open_growing(void** ptr, size_t* size, size_t element, bool wide) {
  if (!ptr || !size) {
    set_errno(EINVAL);
    return nullptr;
  }
  // A wide stream gets no buffer, so reset_window gives it an empty window.
  FILE* f = allocate_stream(sizeof(growing_cookie), wide ? 0 : BUFSIZ, 0);
  if (!f) return nullptr;
  growing_cookie* c = cookie_of(f);
  // One zero element makes *ptr a valid empty string before anything is written.
  c->data = calloc(1, element);
  if (!c->data) {
    free(f);
    return nullptr;
  }
  c->capacity = 1;
  c->user_buffer = ptr;
  c->user_size = size;
  *ptr = c->data;
  *size = 0;
  f->stream_flags = stream_no_read;
  f->orientation = wide ? 1 : -1;
  f->read_op = no_read;
  f->write_op = wide ? wide_write : byte_write;
  f->seek_op = wide ? wide_seek : byte_seek;
  f->close_op = nothing_to_close;
  open_list_add(f);
  return f;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" FILE* open_memstream(char** ptr, size_t* size) noexcept {
  return open_growing(reinterpret_cast<void**>(ptr), size, 1, false);
}

extern "C" FILE* open_wmemstream(wchar_t** ptr, size_t* size) noexcept {
  return open_growing(reinterpret_cast<void**>(ptr), size, sizeof(wchar_t), true);
}
