// The formatted input engine and its byte-stream entry points.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "stdio/scan.h"
#include "stdio/scan_engine.h"

namespace tarn {

namespace {

// The first byte that is not whitespace is pushed back, so pos grows by the whitespace alone. The
// limit of 0 lifts any field width left by an earlier conversion.
void skip_input_space(FILE* f, long& pos) {
  set_scan_limit(f, 0);
  while (scan_is_space(scan_getc(f))) {
  }
  scan_unget(f);
  pos += scan_consumed(f);
}

}  // namespace

// Counts from one: n = 2 takes two arguments and returns the second, and n = 0 returns null.
// Stepping over earlier arguments as void* works because scanf arguments are pointers. The walk
// uses its own copy, so start stays at the first argument for later lookups.
void* nth_destination(va_list start, int n) {
  va_list ap;
  va_copy(ap, start);
  void* p = nullptr;
  for (int i = 0; i < n; i++) p = va_arg(ap, void*);
  va_end(ap);
  return p;
}

// Grows an m allocation of `size` elements of `unit` bytes to 2 * size + 1.
bool grow_allocation(void** buf, size_t* size, size_t unit) {
  // A first size of 31 becomes 63, then 127. The added one lets even a size of 0 grow.
  size_t n = *size * 2 + 1;
  void* p = realloc(*buf, n * unit);
  // On failure neither *buf nor *size has changed, so the caller still owns the old block and has
  // to free it.
  if (!p) return false;
  *buf = p;
  *size = n;
  return true;
}

// The size code picks the type written through dest, which must match what the caller passed and
// must not be null. The cast keeps the low bits: 65537 stored with size -1 leaves 1 in a short.
void store_integer(void* dest, int size, unsigned long long v) {
  switch (size) {
    case -2: *static_cast<char*>(dest) = static_cast<char>(v); break;
    case -1: *static_cast<short*>(dest) = static_cast<short>(v); break;
    case 0: *static_cast<int*>(dest) = static_cast<int>(v); break;
    case 1: *static_cast<long*>(dest) = static_cast<long>(v); break;
    case 3: *static_cast<long long*>(dest) = static_cast<long long>(v); break;
    default: break;  // L: nothing
  }
}

// Shared with the wide engine. On scan_ok the caller reads scan_consumed to advance its position,
// so nothing may be read from f between the two calls. A null dest still consumes the number but
// stores nothing.
scan_status scan_number(FILE* f, int conv, int size, long width, void* dest) {
  set_scan_limit(f, width);
  // One byte is read ahead and returned to tell end of input from text that is not a number; the
  // two give different results when nothing has been assigned yet.
  if (scan_getc(f) < 0) return scan_input_failure;
  scan_unget(f);
  switch (conv) {
    case 'a': case 'e': case 'f': case 'g': case 'A': case 'E': case 'F': case 'G': {
      long double v = scan_float(f, size, 0);
      // Nothing consumed means no number was recognised. Leaving here keeps dest untouched.
      if (!scan_consumed(f)) return scan_matching_failure;
      if (dest) {
        if (size == 0) *static_cast<float*>(dest) = static_cast<float>(v);
        else if (size == 1) *static_cast<double*>(dest) = static_cast<double>(v);
        else *static_cast<long double*>(dest) = v;
      }
      return scan_ok;
    }
    default: {
      // Base 0 is for i, where the prefix of the number decides; x, X and p share the final 16.
      unsigned base = conv == 'd' || conv == 'u' ? 10 : conv == 'o' ? 8 : conv == 'i' ? 0 : 16;
      unsigned long long v = scan_integer(f, base, 0, ~0ULL);
      if (!scan_consumed(f)) return scan_matching_failure;
      if (dest) {
        if (conv == 'p') *static_cast<void**>(dest) = reinterpret_cast<void*>(static_cast<uintptr_t>(v));
        else store_integer(dest, size, v);
      }
      return scan_ok;
    }
  }
}

// Walks the format once, matching each directive against the stream, and leaves through done at
// the first failure. pos counts bytes consumed for %n, and matches counts stored results, which
// suppressed conversions do not add to.
int scan_stream(FILE* f, const char* format, va_list ap) {
  stream_guard guard(f);
  if (!f->read_end) {
    prepare_read(f);
    // A stream that still has no read window cannot be read. This return comes before va_copy, so
    // no va_end is owed.
    if (!f->read_end) return EOF;
  }
  va_list start;
  // Kept at the first argument, as nth_destination needs, while ap may move on.
  va_copy(start, ap);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(format);
  long pos = 0;
  int matches = 0;
  void* pending = nullptr;  // an m allocation in progress
  bool input_failure = false;
  // Indexed by byte value plus one, so the -1 of scan_getc lands on slot 0 and byte 255 on slot
  // 256.
  unsigned char set[257];

  for (; *p; p++) {
    if (scan_is_space(*p)) {
      while (scan_is_space(p[1])) p++;
      skip_input_space(f, pos);
      continue;
    }
    if (*p != '%' || p[1] == '%') {
      set_scan_limit(f, 0);
      int c;
      // %% skips whitespace in the input before comparing, which an ordinary literal does not. The
      // loop leaves the first other byte in c.
      if (*p == '%') {
        p++;
        while (scan_is_space(c = scan_getc(f))) {
        }
      } else {
        c = scan_getc(f);
      }
      if (c != *p) {
        scan_unget(f);
        if (c < 0) input_failure = true;
        goto done;
      }
      pos += scan_consumed(f);
      continue;
    }

    {
      p++;
      void* dest;
      long width;
      bool allocate;
      int size;
      // p is left on the conversion character: the set parser below steps past '[' itself, and the
      // loop's p++ moves past the rest.
      int conv = parse_conversion(p, start, ap, dest, width, allocate, size);
      switch (conv) {
        // Reads no input and does not add to matches.
        case 'n':
          if (dest) {
            if (size == 1 || size == 3) store_integer(dest, 3, static_cast<unsigned long long>(pos));
            else store_integer(dest, size, static_cast<unsigned long long>(pos));
          }
          continue;
        case 'c': case 's': case '[':
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'p':
        case 'a': case 'e': case 'f': case 'g': case 'A': case 'E': case 'F': case 'G':
          break;
        default:
          input_failure = true;  // a malformed format
          goto done;
      }
      if (conv != 'c' && conv != '[') skip_input_space(f, pos);

      if (conv != 'c' && conv != 's' && conv != '[') {
        scan_status st = scan_number(f, conv, size, width, dest);
        if (st != scan_ok) {
          if (st == scan_input_failure) input_failure = true;
          goto done;
        }
        pos += scan_consumed(f);
        if (dest) matches++;
        continue;
      }

      // Character conversions: build the set of accepted bytes.
      if (conv == 'c') {
        // %c takes exactly width bytes, one by default, and accepts whitespace and zero bytes like
        // the rest.
        if (width < 1) width = 1;
        memset(set, 1, sizeof set);
      } else if (conv == 's') {
        memset(set, 1, sizeof set);
        for (const char* w = " \t\n\v\f\r"; *w; w++) set[1 + *w] = 0;
      } else {
        p++;
        bool invert = *p == '^';
        if (invert) p++;
        // The table starts as the opposite of member, then the listed bytes are flipped. For
        // [^a-c] every slot starts at 1 and a, b and c become 0.
        memset(set, invert, sizeof set);
        unsigned char member = !invert;
        // A ']' or '-' in first place is an ordinary member; without this step a leading ']' would
        // close the set at once.
        if (*p == ']' || *p == '-') set[1 + *p++] = member;
        for (; *p != ']'; p++) {
          if (!*p) {
            input_failure = true;
            goto done;
          }
          if (*p == '-' && p[1] && p[1] != ']') {
            // Marks the range except its upper end, which the line after the if marks once p has
            // moved onto it. For a-d the loop sets a, b and c, then d follows.
            for (int c = p[-1]; c < p[1]; c++) set[1 + c] = member;
            p++;
          }
          set[1 + *p] = member;
        }
      }
      set[0] = 0;  // end of input is never a member

      // A wide destination counts characters, so the byte limit is off.
      set_scan_limit(f, size == 1 ? 0 : width);
      if (scan_getc(f) < 0) {
        input_failure = true;
        goto done;
      }
      scan_unget(f);
      size_t n = 0, room = 0;
      if (size == 1) {
        wchar_t* out = static_cast<wchar_t*>(dest);
        if (allocate) {
          // %c gets one element more than it can fill, so it does not reach the growth step. The
          // others start at 31 and grow when full, which keeps a slot for the terminator.
          room = conv == 'c' ? static_cast<size_t>(width) + 1 : 31;
          out = static_cast<wchar_t*>(pending = malloc(room * sizeof(wchar_t)));
          if (!out) {
            input_failure = true;
            goto done;
          }
        }
        mbstate_t state = {};
        long chars = 0;
        int c;
        // The width is tested before reading, so a full field takes no extra byte. That is why the
        // push-back after the loop depends on the same test.
        while ((width == 0 || chars < width) && set[(c = scan_getc(f)) + 1]) {
          char byte = static_cast<char>(c);
          wchar_t wc;
          size_t r = mbrtowc(&wc, &byte, 1, &state);
          if (r == static_cast<size_t>(-1)) {
            input_failure = true;
            goto done;
          }
          // The byte began or continued a multibyte character. It is consumed and remembered in
          // state, but not counted yet.
          if (r == static_cast<size_t>(-2)) continue;
          chars++;
          if (out) out[n++] = wc;
          if (allocate && n == room) {
            void* b = pending;
            if (!grow_allocation(&b, &room, sizeof(wchar_t))) {
              input_failure = true;
              goto done;
            }
            out = static_cast<wchar_t*>(pending = b);
          }
        }
        if (width == 0 || chars < width) scan_unget(f);
        // Input stopped in the middle of a multibyte character.
        if (!mbsinit(&state)) {
          input_failure = true;
          goto done;
        }
        if (!scan_consumed(f) || (conv == 'c' && chars != width)) goto done;
        if (out && conv != 'c') out[n] = 0;
      } else {
        char* out = static_cast<char*>(dest);
        if (allocate) {
          room = conv == 'c' ? static_cast<size_t>(width) + 1 : 31;
          out = static_cast<char*>(pending = malloc(room));
          if (!out) {
            input_failure = true;
            goto done;
          }
          int c;
          // The limit set above ends this loop too: past width bytes scan_getc gives -1, whose
          // slot is 0. For %c, with every other slot set, that is the sole way out.
          while (set[(c = scan_getc(f)) + 1]) {
            out[n++] = static_cast<char>(c);
            if (n == room) {
              void* b = pending;
              if (!grow_allocation(&b, &room, 1)) {
                input_failure = true;
                goto done;
              }
              out = static_cast<char*>(pending = b);
            }
          }
        } else if (out) {
          int c;
          while (set[(c = scan_getc(f)) + 1]) out[n++] = static_cast<char>(c);
        } else {
          while (set[scan_getc(f) + 1]) {
          }
        }
        scan_unget(f);
        long got = scan_consumed(f);
        // An empty field, or a %c cut short, is a matching failure: input_failure stays false and
        // the count so far is returned.
        if (!got || (conv == 'c' && got != width)) goto done;
        if (out && conv != 'c') out[got] = 0;
      }
      if (allocate) {
        *static_cast<void**>(dest) = pending;
        // The caller owns the block from here on; clearing pending keeps done from freeing it.
        pending = nullptr;
      }
      pos += scan_consumed(f);
      if (dest) matches++;
    }
  }
done:
  free(pending);
  va_end(start);
  // EOF is reported only when nothing was assigned: "%d %d" on the input "5" returns 1.
  if (input_failure && !matches) return EOF;
  return matches;
}

}  // namespace tarn

using namespace tarn;

namespace {

// A string read in windows: up to 256 bytes past what is asked for are
// searched for the terminator and left in place as the read window.
struct string_cookie {
  const unsigned char* next;
};

size_t string_read(FILE* f, unsigned char* dst, size_t len) {
  string_cookie* c = static_cast<string_cookie*>(f->cookie);
  // The search is bounded, so a long string is not measured to its end on each refill.
  size_t k = strnlen(reinterpret_cast<const char*>(c->next), len + 256);
  if (!k) {
    f->stream_flags |= stream_at_eof;
    return 0;
  }
  size_t give = k < len ? k : len;
  memcpy(dst, c->next, give);
  // The window lies in the caller's string, with no copy made. For "12 34" and len 1, k is 5: one
  // byte goes to dst, four stay in the window, and next moves by five to the terminator, so the
  // following call reports end of input.
  f->read_pos = const_cast<unsigned char*>(c->next + give);
  f->read_end = const_cast<unsigned char*>(c->next + k);
  c->next += k;
  return give;
}

// The stream and its cookie live on this stack frame. Zeroing leaves read_end null, so scan_stream
// prepares the stream for reading before its first byte.
int scan_string(const char* s, const char* format, va_list ap) {
  FILE f;
  memset(&f, 0, sizeof f);
  string_cookie cookie = {reinterpret_cast<const unsigned char*>(s)};
  f.stream_flags = stream_permanent | stream_no_write;
  f.read_op = string_read;
  f.buffer = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(s));
  f.descriptor = -1;
  f.lock_word = lock_disabled;
  f.line_end_char = -1;
  f.cookie = &cookie;
  return scan_stream(&f, format, ap);
}

}  // namespace

extern "C" {

TARN_SCAN_ENTRY_POINTS(, , char, scan_stream, scan_string)
TARN_SCAN_ENTRY_POINTS(__isoc99_, , char, scan_stream, scan_string)

}  // extern "C"
