// Line input: fgets, getdelim, getline, fgetln, gets.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace tarn {
namespace {

// Reads lines by copying whole runs out of the stream's read window, using memchr to find the
// delimiter and __uflow to get the next byte once the window is empty. read_line fills a fixed
// buffer and read_delimited grows one; fgets, getdelim and getline wrap them under a stream_guard,
// while fgets_unlocked leaves locking to its caller. fgetln returns a pointer into the window when
// the line lies there whole. An unterminated last line is a valid result at end of file, but not
// after a read error.
char* read_line(char* __restrict s, int n, FILE* __restrict f) {
  fix_byte_orientation(f);
  if (n <= 0) return nullptr;
  char* p = s;
  size_t room = static_cast<size_t>(n) - 1;
  while (room) {
    if (f->read_pos != f->read_end) {
      size_t k = static_cast<size_t>(f->read_end - f->read_pos);
      // Cutting k before the search leaves a newline beyond the room for a later call: with n = 5
      // and "hello\n" waiting, this call returns "hell".
      if (k > room) k = room;
      const void* nl = memchr(f->read_pos, '\n', k);
      if (nl) k = static_cast<const unsigned char*>(nl) - f->read_pos + 1;
      memcpy(p, f->read_pos, k);
      f->read_pos += k;
      p += k;
      room -= k;
      if (nl) break;
      continue;
    }
    int c = __uflow(f);
    if (c == EOF) {
      if (p == s || !(f->stream_flags & stream_at_eof)) return nullptr;
      break;
    }
    *p++ = static_cast<char>(c);
    room--;
    if (c == '\n') break;
  }
  *p = 0;
  return s;
}

ssize_t read_delimited(char** __restrict s, size_t* __restrict n, int delim, FILE* __restrict f) {
  if (!s || !n) {
    f->stream_flags |= stream_has_error;
    set_errno(EINVAL);
    return -1;
  }
  fix_byte_orientation(f);
  // With no buffer, whatever size the caller left in *n means nothing, so growth starts from zero.
  if (!*s) *n = 0;
  size_t i = 0;
  for (;;) {
    unsigned char* z = nullptr;
    size_t k = 0;
    if (f->read_pos != f->read_end) {
      z = static_cast<unsigned char*>(memchr(f->read_pos, delim, static_cast<size_t>(f->read_end - f->read_pos)));
      k = z ? static_cast<size_t>(z - f->read_pos + 1) : static_cast<size_t>(f->read_end - f->read_pos);
    }
    if (i + k >= *n) {
      // The two extra bytes are for the next byte and the terminator. While no delimiter is in
      // sight, half as much again is added: a first window of 99 bytes asks for 101 + 50 = 151,
      // and for just 101 if that fails.
      size_t m = i + k + 2;
      if (!z && m < SIZE_MAX / 4) m += m / 2;
      char* t = static_cast<char*>(realloc(*s, m));
      if (!t) {
        m = i + k + 2;
        t = static_cast<char*>(realloc(*s, m));
        if (!t) {
          // Keep what fits and report the failure.
          if (*n > i + 1) {
            k = *n - i - 1;
            memcpy(*s + i, f->read_pos, k);
            f->read_pos += k;
            (*s)[i + k] = 0;
          }
          f->stream_flags |= stream_has_error;
          set_errno(ENOMEM);
          return -1;
        }
      }
      *s = t;
      *n = m;
    }
    if (k) {
      memcpy(*s + i, f->read_pos, k);
      f->read_pos += k;
      i += k;
    }
    if (z) break;
    int c = __uflow(f);
    if (c == EOF) {
      if (!i || !(f->stream_flags & stream_at_eof)) return -1;
      break;
    }
    // The byte opens the next window; it is counted there.
    if (i + 1 >= *n) {
      *--f->read_pos = static_cast<unsigned char>(c);
    } else {
      (*s)[i++] = static_cast<char>(c);
      if (c == delim) break;
    }
  }
  (*s)[i] = 0;
  return static_cast<ssize_t>(i);
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

char* fgets(char* __restrict s, int n, FILE* __restrict f) noexcept {
  stream_guard g(f);
  if (n == 1) {
    fix_byte_orientation(f);
    *s = 0;
    return s;
  }
  return read_line(s, n, f);
}

char* fgets_unlocked(char* __restrict s, int n, FILE* __restrict f) noexcept {
  if (n == 1) {
    fix_byte_orientation(f);
    *s = 0;
    return s;
  }
  return read_line(s, n, f);
}

ssize_t getdelim(char** __restrict s, size_t* __restrict n, int delim, FILE* __restrict f) noexcept {
  stream_guard g(f);
  return read_delimited(s, n, delim, f);
}

ssize_t getline(char** __restrict s, size_t* __restrict n, FILE* __restrict f) noexcept {
  stream_guard g(f);
  return read_delimited(s, n, '\n', f);
}

// The line is not null-terminated when it points into the window. Either way the memory belongs to
// the stream, so the caller must not free it and may use it only until the next operation on f.
char* fgetln(FILE* f, size_t* len) noexcept {
  stream_guard g(f);
  // Fetching a byte and putting it back ensures that the window is not empty before it is
  // searched.
  int c = getc_unlocked_inline(f);
  if (c == EOF) return nullptr;
  *--f->read_pos = static_cast<unsigned char>(c);  // back into the window
  size_t avail = static_cast<size_t>(f->read_end - f->read_pos);
  if (auto* nl = static_cast<unsigned char*>(memchr(f->read_pos, '\n', avail))) {
    char* line = reinterpret_cast<char*>(f->read_pos);
    *len = static_cast<size_t>(nl - f->read_pos + 1);
    f->read_pos = nl + 1;
    return line;
  }
  // The line runs past the window, so it is assembled in line_buffer, which later calls reuse and
  // fclose frees.
  ssize_t l = read_delimited(&f->line_buffer, &f->line_buffer_size, '\n', f);
  if (l <= 0) return nullptr;
  *len = static_cast<size_t>(l);
  return f->line_buffer;
}

char* gets(char* s) noexcept {
  FILE* f = stdin;
  stream_guard g(f);
  char* p = s;
  int c;
  while ((c = getc_unlocked_inline(f)) != EOF && c != '\n') *p++ = static_cast<char>(c);
  *p = 0;
  // An empty line ends with c == '\n', so it returns s and is not mistaken for end of file.
  if (c == EOF && (p == s || (f->stream_flags & stream_has_error))) return nullptr;
  return s;
}

}  // extern "C"
