// The formatted input engine for wide formats: characters are read as wide
// characters; numbers are read from the same stream's bytes by the byte
// engine's numeric conversion (digits, signs and letters of numbers are
// single bytes).
#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include "stdio/scan.h"
#include "stdio/scan_engine.h"

namespace tarn {
namespace {

// pos grows by characters, not bytes. The first other character goes back to the stream; end of
// input has nothing to push back.
void skip_wide_space(FILE* f, long& pos) {
  wint_t c;
  while ((c = getwc(f)) != WEOF && iswspace(c)) pos++;
  if (c != WEOF) ungetwc(c, f);
}

// The set of a %[ conversion: the text between the opening (after any '^')
// and the closing ']'.
struct wide_set {
  const wchar_t *begin, *end;
  bool invert;
  // Scans the set text on each call instead of building a table, since wide characters have too
  // many values for one. The caller must stop on WEOF first, as an inverted set would accept it.
  bool has(wint_t c) const {
    bool found = false;
    const wchar_t* q = begin;
    // A leading ']' or '-' stands for itself, as the search for the closing bracket also assumes.
    if (q < end && (*q == ']' || *q == '-')) found = c == static_cast<wint_t>(*q++);
    for (; q < end && !found; q++) {
      // A '-' with a neighbour on both sides is a range. In "a-d" the letter a is tested first,
      // then the range a to d, then d once more on its own, which changes nothing. A '-' at the
      // end is an ordinary member.
      if (*q == '-' && q + 1 < end && q > begin) {
        wint_t lo = static_cast<wint_t>(q[-1]), hi = static_cast<wint_t>(q[1]);
        if (c >= lo && c <= hi) found = true;
        continue;
      }
      found = c == static_cast<wint_t>(*q);
    }
    return found != invert;
  }
};

// Works directive by directive like the byte engine, but pos and field widths of text conversions
// count wide characters. Failures go through done, which frees an unfinished allocation.
int wide_scan_stream(FILE* f, const wchar_t* format, va_list ap) {
  stream_guard guard(f);
  // Orientation has to be set before the first character is read.
  fwide(f, 1);
  va_list start;
  va_copy(start, ap);
  const wchar_t* p = format;
  long pos = 0;
  int matches = 0;
  void* pending = nullptr;
  bool input_failure = false;

  for (; *p; p++) {
    if (iswspace(static_cast<wint_t>(*p))) {
      while (iswspace(static_cast<wint_t>(p[1]))) p++;
      skip_wide_space(f, pos);
      continue;
    }
    if (*p != '%' || p[1] == '%') {
      if (*p == '%') {
        p++;
        // %% skips whitespace first; a plain literal must match the next character directly.
        skip_wide_space(f, pos);
      }
      wint_t c = getwc(f);
      if (c != static_cast<wint_t>(*p)) {
        if (c == WEOF) input_failure = true;
        else ungetwc(c, f);
        goto done;
      }
      pos++;
      continue;
    }
    {
      p++;
      void* dest;
      long width;
      bool allocate;
      int size;
      int conv = parse_conversion(p, start, ap, dest, width, allocate, size);
      switch (conv) {
        case 'n':
          // Stores the position without reading input or adding to matches.
          if (dest) store_integer(dest, size == 1 ? 3 : size, static_cast<unsigned long long>(pos));
          continue;
        case 'c': case 's': case '[':
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'p':
        case 'a': case 'e': case 'f': case 'g': case 'A': case 'E': case 'F': case 'G':
          break;
        default:
          input_failure = true;
          goto done;
      }
      if (conv != 'c' && conv != '[') skip_wide_space(f, pos);

      if (conv != 'c' && conv != 's' && conv != '[') {
        scan_status st = scan_number(f, static_cast<int>(conv), size, width, dest);
        if (st != scan_ok) {
          if (st == scan_input_failure) input_failure = true;
          goto done;
        }
        // Bytes are added to a count of characters, which works because the characters of a number
        // are one byte long.
        pos += scan_consumed(f);
        if (dest) matches++;
        continue;
      }

      wide_set set = {nullptr, nullptr, false};
      if (conv == '[') {
        p++;
        // p stops on the closing ']', leaving begin and end around the text between. For "[^]a]"
        // invert is set and the text is "]a", because a first ']' is stepped over before the
        // search.
        set.invert = *p == '^';
        if (set.invert) p++;
        set.begin = p;
        if (*p == ']' || *p == '-') p++;
        while (*p != ']') {
          if (!*p) {
            input_failure = true;
            goto done;
          }
          p++;
        }
        set.end = p;
      }
      if (conv == 'c' && width < 1) width = 1;
      // Looks one character ahead, so end of input becomes an input failure and a character
      // outside the set, found later, a matching failure.
      wint_t c = getwc(f);
      if (c == WEOF) {
        input_failure = true;
        goto done;
      }
      ungetwc(c, f);

      size_t room = 0, n = 0;
      long chars = 0;
      // Only one of the two pointers can be set, chosen by size; with both null the field is read
      // and discarded.
      wchar_t* wout = size == 1 ? static_cast<wchar_t*>(dest) : nullptr;
      char* out = size == 1 ? nullptr : static_cast<char*>(dest);
      size_t unit = size == 1 ? sizeof(wchar_t) : 1;
      if (allocate) {
        // For %c the block holds the worst case from the start: width wide characters, or width
        // times the longest multibyte sequence, plus one. The other conversions start at 31 units
        // and grow.
        room = conv == 'c' ? static_cast<size_t>(width) * (size == 1 ? 1 : MB_LEN_MAX) + 1 : 31;
        pending = malloc(room * unit);
        if (!pending) {
          input_failure = true;
          goto done;
        }
        if (size == 1) wout = static_cast<wchar_t*>(pending);
        else out = static_cast<char*>(pending);
      }
      while (width == 0 || chars < width) {
        c = getwc(f);
        if (c == WEOF) break;
        // %c takes whitespace like any other character, and its width is what ends the loop.
        bool take = conv == 'c' || (conv == 's' ? !iswspace(c) : set.has(c));
        if (!take) {
          ungetwc(c, f);
          break;
        }
        chars++;
        if (wout) {
          wout[n++] = static_cast<wchar_t>(c);
        } else if (out) {
          char mb[MB_LEN_MAX];
          // A fresh state for each character makes each conversion independent of the ones before.
          mbstate_t st = {};
          size_t k = wcrtomb(mb, static_cast<wchar_t>(c), &st);
          if (k == static_cast<size_t>(-1)) {
            input_failure = true;
            goto done;
          }
          // The extra one reserves the terminator. With room 31, n = 29 and k = 3, the 33 bytes
          // needed exceed 31 and the block grows to 63.
          if (allocate && n + k + 1 > room) {
            void* b = pending;
            while (n + k + 1 > room)
              if (!grow_allocation(&b, &room, 1)) {
                // An earlier turn of this loop may have moved the block, so pending has to take
                // the current address before done frees it.
                pending = b;
                input_failure = true;
                goto done;
              }
            out = static_cast<char*>(pending = b);
          }
          memcpy(out + n, mb, k);
          n += k;
        }
        // Growing as soon as the block is full leaves a slot for the terminator written after the
        // loop.
        if (allocate && wout && n == room) {
          void* b = pending;
          if (!grow_allocation(&b, &room, sizeof(wchar_t))) {
            input_failure = true;
            goto done;
          }
          wout = static_cast<wchar_t*>(pending = b);
        }
      }
      // No character, or fewer than %c asked for, is a matching failure; the character that
      // stopped the field is already back in the stream.
      if (!chars || (conv == 'c' && chars != width)) goto done;
      if (conv != 'c') {
        if (wout) wout[n] = 0;
        else if (out) out[n] = 0;
      }
      if (allocate) {
        *static_cast<void**>(dest) = pending;
        // Ownership has passed to the caller, so done must not free the block.
        pending = nullptr;
      }
      pos += chars;
      if (dest) matches++;
    }
  }
done:
  free(pending);
  va_end(start);
  // An input failure after at least one assignment still returns the number of assignments.
  if (input_failure && !matches) return EOF;
  return matches;
}

// A wide string read through a stream: each refill converts the next wide
// characters to multibyte text in the stream's buffer.
struct wide_string_cookie {
  const wchar_t* next;
  mbstate_t state;
};

constexpr size_t wide_scan_buffer = 256;

size_t wide_string_read(FILE* f, unsigned char* dst, size_t len) {
  wide_string_cookie* c = static_cast<wide_string_cookie*>(f->cookie);
  size_t n = 0;
  // wcsrtombs sets next to null once it has converted the terminator, so a later refill skips the
  // conversion, keeps n at 0 and reports end of input.
  if (c->next) {
    n = wcsrtombs(reinterpret_cast<char*>(f->buffer), &c->next, f->buffer_size, &c->state);
    if (n == static_cast<size_t>(-1)) {
      f->stream_flags |= stream_has_error;
      return 0;
    }
  }
  if (!n || !len) {
    f->stream_flags |= stream_at_eof;
    return 0;
  }
  // Hands over one byte whatever len is and leaves the other n - 1 as the read window: for "42"
  // the '4' goes to dst and the '2' stays in the buffer.
  dst[0] = f->buffer[0];
  f->read_pos = f->buffer + 1;
  f->read_end = f->buffer + n;
  return 1;
}

// The wide string is turned into a byte stream because numbers are scanned as bytes; getwc decodes
// the same bytes back for text.
int wide_scan_string(const wchar_t* s, const wchar_t* format, va_list ap) {
  unsigned char space[wide_scan_buffer];
  FILE f;
  memset(&f, 0, sizeof f);
  wide_string_cookie cookie = {s, {}};
  f.stream_flags = stream_permanent | stream_no_write;
  f.read_op = wide_string_read;
  // Starting pushback_size bytes into space leaves room in front of the buffer for characters
  // pushed back.
  f.buffer = space + pushback_size;
  f.buffer_size = sizeof space - pushback_size;
  f.descriptor = -1;
  f.lock_word = lock_disabled;
  f.line_end_char = -1;
  f.cookie = &cookie;
  return wide_scan_stream(&f, format, ap);
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

TARN_SCAN_ENTRY_POINTS(, w, wchar_t, wide_scan_stream, wide_scan_string)
TARN_SCAN_ENTRY_POINTS(__isoc99_, w, wchar_t, wide_scan_stream, wide_scan_string)

}  // extern "C"
