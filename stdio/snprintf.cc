// Formatting into strings, allocations and descriptors.
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/syscall.h"
#include "stdio/format.h"
#include "stdio/stream.h"

namespace tarn {
namespace {

// The destination itself is the stream's buffer; once it is full, the
// rest of the output is counted but dropped.
size_t string_overflow(FILE* f, const unsigned char* src, size_t len) {
  // With 3 bytes of room and a len of 10, three bytes are stored and 10 is returned, so the caller
  // sees the whole piece as accepted.
  size_t room = static_cast<size_t>(f->write_end - f->write_pos);
  size_t n = len < room ? len : room;
  memcpy(f->write_pos, src, n);
  f->write_pos += n;
  return len;
}

int format_to_string(char* __restrict s, size_t n, const char* __restrict fmt, va_list ap) {
  unsigned char scratch[1];
  // With n == 0, `s` may be null, as in the measuring call from vasprintf; scratch gives the
  // stream a valid address, and a room of 0 keeps bytes out of it.
  unsigned char* dst = n ? reinterpret_cast<unsigned char*>(s) : scratch;
  size_t room = n ? n - 1 : 0;
  // Without the cap, an n such as SIZE_MAX could make dst + room wrap round and put write_end
  // below write_pos.
  if (room > INT_MAX) room = INT_MAX;
  // Only the fields the engine and buffered_write use are set: clearing
  // the whole record costs more than the formatting of a short string.
  FILE f;
  f.stream_flags = stream_no_read | stream_permanent;
  f.read_pos = f.read_end = nullptr;
  f.write_op = string_overflow;
  f.buffer = dst;
  f.buffer_size = room;
  f.write_base = f.write_pos = dst;
  f.write_end = dst + room;
  f.descriptor = -1;
  f.orientation = -1;
  // The record lives on this call's stack and no other thread can reach it, so locking is turned
  // off.
  f.lock_word = lock_disabled;
  f.line_end_char = -1;

  // One argument list serves both passes (see format_to_stream).
  va_list* args = reinterpret_cast<va_list*>(ap);
  unsigned char kinds[max_numbered_args] = {};
  arg_value values[max_numbered_args];
  // This pass gets no stream, so an error it reports comes before any output. The second pass is
  // then skipped and the string is left empty when n is nonzero.
  int r = format_engine(nullptr, fmt, args, values, kinds);
  if (r >= 0) r = format_engine(&f, fmt, args, values, kinds);
  // room is n - 1, so this byte is still free when the output was cut. For n = 4 and "hello" the
  // buffer holds "hel" and the terminator, and the result is 5.
  if (n) *f.write_pos = 0;
  return r;
}

size_t descriptor_only_write(FILE* f, const unsigned char* src, size_t len) { return descriptor_write(f, src, len); }

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

int vsnprintf(char* __restrict s, size_t n, const char* __restrict fmt, va_list ap) noexcept {
  return format_to_string(s, n, fmt, ap);
}

int snprintf(char* __restrict s, size_t n, const char* __restrict fmt, ...) noexcept {
  va_list ap;
  va_start(ap, fmt);
  int r = format_to_string(s, n, fmt, ap);
  va_end(ap);
  return r;
}

int vsprintf(char* __restrict s, const char* __restrict fmt, va_list ap) noexcept {
  // INT_MAX stands for "no known size": the caller must provide space for the whole result and its
  // terminator.
  return format_to_string(s, INT_MAX, fmt, ap);
}

int sprintf(char* __restrict s, const char* __restrict fmt, ...) noexcept {
  va_list ap;
  va_start(ap, fmt);
  int r = format_to_string(s, INT_MAX, fmt, ap);
  va_end(ap);
  return r;
}

// Formats twice: once to measure, once into an allocation of exactly that size, which the caller
// must free. The measuring call uses up a copy of the arguments, because `ap` is still needed for
// the second call.
int vasprintf(char** p, const char* fmt, va_list ap) noexcept {
  va_list ap2;
  va_copy(ap2, ap);
  int l = format_to_string(nullptr, 0, fmt, ap2);
  va_end(ap2);
  if (l < 0) return -1;
  *p = static_cast<char*>(malloc(static_cast<size_t>(l) + 1));
  // If measuring fails, *p is left untouched; if malloc fails, it is null.
  if (!*p) return -1;
  return format_to_string(*p, static_cast<size_t>(l) + 1, fmt, ap);
}

int asprintf(char** p, const char* fmt, ...) noexcept {
  va_list ap;
  va_start(ap, fmt);
  int r = vasprintf(p, fmt, ap);
  va_end(ap);
  return r;
}

int vdprintf(int fd, const char* __restrict fmt, va_list ap) noexcept {
  unsigned char pushback[pushback_size];
  FILE f = {};
  f.stream_flags = stream_no_read | stream_permanent;
  f.write_op = descriptor_only_write;
  // buffer_size stays 0 from the initializer, so `buffer` is one past the end of the array. Just
  // the eight pushback bytes before it are real storage.
  f.buffer = pushback + pushback_size;
  f.descriptor = fd;
  f.lock_word = lock_disabled;
  f.line_end_char = -1;
  return format_to_stream(&f, fmt, ap);
}

int dprintf(int fd, const char* __restrict fmt, ...) noexcept {
  va_list ap;
  va_start(ap, fmt);
  int r = vdprintf(fd, fmt, ap);
  va_end(ap);
  return r;
}

}  // extern "C"
