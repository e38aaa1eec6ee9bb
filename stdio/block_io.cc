// Blocks and strings: fread, fwrite, fputs, puts.
#include <stdio.h>
#include <string.h>

#include "stdio/stream.h"

namespace tarn {
namespace {

// Takes what is buffered first, then has read_op fill the caller's memory. The result counts whole
// items: 10 bytes read for 3 items of size 4 give 2, though the stream has moved on by all 10.
size_t read_block(void* __restrict p, size_t size, size_t count, FILE* __restrict f) {
  size_t total;
  if (size == 0 || count == 0) return 0;
  // A product too large for size_t becomes the largest size, so reading goes on until the stream
  // ends or fails.
  if (__builtin_mul_overflow(size, count, &total)) total = static_cast<size_t>(-1);
  auto* dst = static_cast<unsigned char*>(p);
  size_t left = total;
  // Needed here because a request met from the buffer never reaches prepare_read.
  fix_byte_orientation(f);
  if (f->read_pos != f->read_end) {
    size_t k = static_cast<size_t>(f->read_end - f->read_pos);
    if (k > left) k = left;
    memcpy(dst, f->read_pos, k);
    f->read_pos += k;
    dst += k;
    left -= k;
  }
  // prepare_read also fails when the end-of-file flag is set, so such a stream hands out its
  // buffered bytes and is not read again.
  if (left && prepare_read(f) == 0) {
    // The caller's memory is filled directly; only the tail goes through
    // the buffer.
    while (left) {
      size_t k = f->read_op(f, dst, left);
      if (k == 0) break;
      dst += k;
      left -= k;
    }
  }
  return left ? (total - left) / size : count;
}

// An item accepted only in part is not counted; an overflowing product writes nothing.
size_t write_block(const void* __restrict p, size_t size, size_t count, FILE* __restrict f) {
  size_t total;
  if (size == 0 || count == 0) return 0;
  if (__builtin_mul_overflow(size, count, &total)) return 0;
  size_t k = buffered_write(static_cast<const unsigned char*>(p), total, f);
  return k == total ? count : k / size;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

size_t fread(void* __restrict p, size_t size, size_t count, FILE* __restrict f) noexcept {
  stream_guard g(f);
  return read_block(p, size, count, f);
}

size_t fread_unlocked(void* __restrict p, size_t size, size_t count, FILE* __restrict f) noexcept {
  return read_block(p, size, count, f);
}

size_t fwrite(const void* __restrict p, size_t size, size_t count, FILE* __restrict f) noexcept {
  // Small records into a fully buffered stream nobody else can touch: a
  // copy and nothing else.
  size_t total;
  // A negative lock word means locking is off, and a negative line_end_char means no line
  // buffering. Subtracting 1 makes a total of 0 wrap to the largest value, so it takes the long
  // path and returns 0. With 8 bytes of room, 8 pass (7 < 8) and 9 do not. A stream not yet set up
  // for writing has null pointers, hence no room, and also goes the long way.
  if (f->lock_word < 0 && !__builtin_mul_overflow(size, count, &total) && f->line_end_char < 0 &&
      total - 1 < static_cast<size_t>(f->write_end - f->write_pos)) {
    copy_small(f->write_pos, p, total);
    f->write_pos += total;
    return count;
  }
  stream_guard g(f);
  return write_block(p, size, count, f);
}

size_t fwrite_unlocked(const void* __restrict p, size_t size, size_t count, FILE* __restrict f) noexcept {
  return write_block(p, size, count, f);
}

int fputs(const char* __restrict s, FILE* __restrict f) noexcept {
  // Measured before the lock is taken, so the stream is not held during the scan.
  size_t l = strlen(s);
  stream_guard g(f);
  return buffered_write(reinterpret_cast<const unsigned char*>(s), l, f) == l ? 0 : EOF;
}

int fputs_unlocked(const char* __restrict s, FILE* __restrict f) noexcept {
  size_t l = strlen(s);
  return buffered_write(reinterpret_cast<const unsigned char*>(s), l, f) == l ? 0 : EOF;
}

int puts(const char* s) noexcept {
  FILE* f = stdout;
  size_t l = strlen(s);
  // One guard covers the text and the newline, so that another thread's locked output cannot come
  // between them.
  stream_guard g(f);
  if (buffered_write(reinterpret_cast<const unsigned char*>(s), l, f) != l) return EOF;
  return putc_unlocked_inline('\n', f) == EOF ? EOF : 0;
}

}  // extern "C"
