// Switching a stream between reading and writing, and the buffer refill and
// drain entry points.
#include <stdio.h>
#include <string.h>

#include "stdio/stream.h"

namespace tarn {

// Sends pending output first, then nulls the write pointers; a null write_end is what makes the
// next write call prepare_write.
int prepare_read(FILE* f) {
  fix_byte_orientation(f);
  if (f->write_pos != f->write_base) f->write_op(f, nullptr, 0);
  f->write_pos = f->write_base = f->write_end = nullptr;
  if (f->stream_flags & stream_no_read) {
    f->stream_flags |= stream_has_error;
    return EOF;
  }
  // Both pointers at the end of the buffer mean nothing to read, while non-null pointers let
  // ungetc step backwards from there. This is done even when the end-of-file flag makes the call
  // return EOF.
  f->read_pos = f->read_end = f->buffer + f->buffer_size;
  return (f->stream_flags & stream_at_eof) ? EOF : 0;
}

// Nulling the read pointers drops input that was buffered but not yet read.
int prepare_write(FILE* f) {
  fix_byte_orientation(f);
  if (f->stream_flags & stream_no_write) {
    f->stream_flags |= stream_has_error;
    return EOF;
  }
  f->read_pos = f->read_end = nullptr;
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  return 0;
}

size_t buffered_write(const unsigned char* s, size_t l, FILE* f) {
  if (!f->write_end && prepare_write(f)) return 0;
  // Too big for the room left: write_op sends the buffered bytes and then these.
  if (l > static_cast<size_t>(f->write_end - f->write_pos)) return f->write_op(f, s, l);
  size_t done = 0;
  if (f->line_end_char >= 0) {
    const void* nl = memrchr(s, f->line_end_char, l);
    if (nl) {
      // Everything through the last line end goes out now and the rest is buffered. For "ab\ncd"
      // done is 3, "cd" is copied and 5 is returned.
      done = static_cast<const unsigned char*>(nl) - s + 1;
      size_t n = f->write_op(f, s, done);
      if (n < done) return n;
      s += done;
      l -= done;
    }
  }
  copy_small(f->write_pos, s, l);
  f->write_pos += l;
  return done + l;
}

}  // namespace tarn

using namespace tarn;

extern "C" int __uflow(FILE* f) noexcept {
  unsigned char c;
  if (prepare_read(f) == 0 && f->read_op(f, &c, 1) == 1) return c;
  return EOF;
}

extern "C" int __overflow(FILE* f, int c) noexcept {
  unsigned char ch = static_cast<unsigned char>(c);
  if (!f->write_end && prepare_write(f)) return EOF;
  // ch is 0 to 255, so a line_end_char of -1 never matches and only a full buffer forces a write.
  if (f->write_pos != f->write_end && ch != f->line_end_char) return *f->write_pos++ = ch;
  if (f->write_op(f, &ch, 1) != 1) return EOF;
  return ch;
}
