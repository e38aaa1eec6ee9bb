// The wide printf family.  The format is walked as by the narrow engine,
// over wide characters; text conversions are done here, numeric ones are
// handed to the narrow engine on the same stream with a narrow format built
// for the one conversion.  Counts are in wide characters.
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "runtime/syscall.h"
#include "stdio/format.h"
#include "stdio/stream.h"
#include "stdio/wide.h"

namespace tarn {
namespace {

// Stops at the first character that fails, so part of the text may already be written.
bool put_text(FILE* f, const wchar_t* s, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (put_wide_char(s[i], f) == WEOF) return false;
  return true;
}

// Spaces to make `length` characters fill `width`.
int pad(FILE* f, int width, int length) {
  if (length >= width) return 0;
  return fprintf(f, "%*s", width - length, "");
}

// Runs twice for each call. With f null it checks the format and records argument kinds, writing
// nothing, and ends by loading numbered arguments into values. With f set it converts and writes,
// returning the count.
int wide_engine(FILE* f, const wchar_t* fmt, va_list* ap, arg_value* values, unsigned char* kinds) {
  const wchar_t* s = fmt;
  int count = 0;
  bool numbered = false, unnumbered = false;

  auto literal = [&](const wchar_t* from, const wchar_t* to) {
    // The room left is compared instead of the sum, since adding first could overflow count.
    if (to - from > INT_MAX - count) return fail(EOVERFLOW);
    if (f && !put_text(f, from, static_cast<size_t>(to - from))) return -1;
    count += static_cast<int>(to - from);
    return 0;
  };
  auto star = [&](int* v) { return star_argument(s, v, numbered, unnumbered, values, kinds, ap, f != nullptr); };

  for (;;) {
    const wchar_t* a = s;
    for (;;) {
      while (*s && *s != L'%') s++;
      if (s[0] != L'%' || s[1] != L'%') break;
      // For "%%" the run is written up to and including the first percent sign, and scanning
      // resumes after the second.
      if (literal(a, s + 1) < 0) return -1;
      s += 2;
      a = s;
    }
    if (literal(a, s) < 0) return -1;
    if (!*s) break;
    s++;

    int argpos = -1;
    // A position is a single digit, 1 to 9, stored from zero: "%2$d" gives argpos 1, and "%0$" is
    // rejected. A digit without '$' is left to be read as a flag or width.
    if (is_digit(s[0]) && s[1] == L'$') {
      argpos = s[0] - L'1';
      if (argpos < 0) return fail(EINVAL);
      numbered = true;
      s += 2;
    }
    // Each flag is one bit, numbered by its distance from the space: '-' is 45 - 32 = 13. The
    // unsigned test keeps the shift below 32, and characters below the space wrap to large values
    // and fail it.
    unsigned fl = 0;
    while (static_cast<unsigned>(*s - L' ') < 32 && (flag_chars & (1u << (*s - L' ')))) fl |= 1u << (*s++ - L' ');

    int w = 0;
    if (*s == L'*') {
      if (!star(&w)) return fail(EINVAL);
      // A negative width argument means left adjustment: -8 becomes the flag and width 8. INT_MIN
      // has no positive counterpart in an int, so it is refused before the negation.
      if (w < 0) {
        if (w == INT_MIN) return fail(EOVERFLOW);
        fl |= flag_left_adjust;
        w = -w;
      }
    } else if (is_digit(*s) && (w = read_number(&s)) < 0) {
      return fail(EOVERFLOW);
    }
    // -1 stands for no precision. A lone '.' gives 0, and a negative '*' argument goes back to -1.
    int p = -1;
    if (*s == L'.') {
      s++;
      if (*s == L'*') {
        if (!star(&p)) return fail(EINVAL);
        if (p < 0) p = -1;
      } else if ((p = is_digit(*s) ? read_number(&s) : 0) < 0) {
        return fail(EOVERFLOW);
      }
    }

    unsigned last_state = 0;
    unsigned kind = modifier_kind(&s, &last_state);
    if (!kind) return fail(EINVAL);
    // modifier_kind has moved s past the conversion character, so it is the one just behind.
    wchar_t t = s[-1];
    arg_value arg = {};
    if (!conversion_argument(kind, argpos, f != nullptr, values, kinds, numbered, unnumbered, &arg,
                             [&] { fetch_argument(&arg, kind, ap); }))
      return fail(EINVAL);
    // The checking pass ends here for each conversion; arg holds nothing to print yet.
    if (!f) continue;
    if (f->stream_flags & stream_has_error) return -1;

    // Clearing bit 32 makes the letter upper case, so 'c' (99) becomes 'C' (67) and %ls is handled
    // as %S.
    if (last_state && (t == L'c' || t == L's')) t &= ~32;
    if (fl & flag_left_adjust) fl &= ~flag_zero_pad;
    bool left = fl & flag_left_adjust;

    // Text conversions: the characters, padded with spaces.
    const wchar_t* ws = nullptr;
    wchar_t one[2] = {0, 0};
    const char* mb = nullptr;
    // The text cases set either ws or mb and break to the shared padding code below. %n and the
    // numeric cases finish here and continue with the next directive.
    switch (t) {
      case L'n':
        switch (last_state) {
          // %n stores the characters counted so far, in the type its length modifier names.
          case 0: *static_cast<int*>(arg.p) = count; break;
          case 4: *static_cast<signed char*>(arg.p) = static_cast<signed char>(count); break;
          case 3: *static_cast<short*>(arg.p) = static_cast<short>(count); break;
          case 5: break;
          default: *static_cast<long*>(arg.p) = count; break;
        }
        continue;
      case L'c':
        one[0] = static_cast<wchar_t>(btowc(static_cast<int>(arg.i)));
        ws = one;
        // A precision of one keeps the length scan below on the single character.
        p = 1;
        break;
      case L'C':
        one[0] = static_cast<wchar_t>(arg.i);
        ws = one;
        p = 1;
        break;
      case L'S':
        ws = arg.p ? static_cast<const wchar_t*>(arg.p) : L"(null)";
        break;
      case L'm':
        mb = strerror(current_thread()->errno_value);
        break;
      case L's':
        mb = arg.p ? static_cast<const char*>(arg.p) : "(null)";
        break;
      default: {
        // Numeric: one narrow conversion on the same stream.
        char nf[16], *q = nf;
        *q++ = '%';
        // At most four flags can be set, since left adjustment has removed zero padding. With '%',
        // "*.*", a length letter, the conversion and the terminator that makes 11 of the 16 bytes.
        if (fl & flag_alt_form) *q++ = '#';
        if (fl & flag_plus_sign) *q++ = '+';
        if (fl & flag_left_adjust) *q++ = '-';
        if (fl & flag_space_sign) *q++ = ' ';
        if (fl & flag_zero_pad) *q++ = '0';
        *q++ = '*';
        *q++ = '.';
        *q++ = '*';
        bool floating = false;
        // The length letter must match the type passed to fprintf below: L for the long double in
        // arg.f, j for the widest integer in arg.i. A pointer takes none.
        switch (t) {
          case L'a': case L'e': case L'f': case L'g':
          case L'A': case L'E': case L'F': case L'G':
            *q++ = 'L';
            floating = true;
            break;
          case L'p':
            break;
          default:
            *q++ = 'j';
            break;
        }
        *q++ = static_cast<char>(t);
        *q = 0;
        int r;
        // p may be -1 here, which printf treats as if no precision were given.
        if (floating) r = fprintf(f, nf, w, p, arg.f);
        else if (t == L'p') r = fprintf(f, nf, w, p, arg.p);
        else r = fprintf(f, nf, w, p, arg.i);
        if (r < 0) return -1;
        if (r > INT_MAX - count) return fail(EOVERFLOW);
        count += r;
        continue;
      }
    }

    // The length in characters, within the precision.
    size_t limit = p < 0 ? static_cast<size_t>(INT_MAX) + 1 : static_cast<size_t>(p);
    // Without a precision the limit is INT_MAX + 1, one more than a result can hold, so an
    // overlong string stops there and is refused below instead of being scanned to its end.
    size_t n = 0;
    if (ws) {
      while (n < limit && ws[n]) n++;
    } else {
      // Multibyte text is decoded once just to count characters, because left padding must be
      // written before the text. An invalid sequence fails here, before any of this field is
      // output.
      mbstate_t st = {};
      for (const char* q = mb; n < limit && *q; n++) {
        size_t l = mbrtowc(nullptr, q, MB_LEN_MAX, &st);
        if (l == static_cast<size_t>(-1) || l == static_cast<size_t>(-2)) return -1;
        q += l;
      }
    }
    if (n > INT_MAX) return fail(EOVERFLOW);
    int len = static_cast<int>(n);
    int field = w > len ? w : len;
    // field is what the conversion adds to the count, padding included: width 5 with three
    // characters gives 5.
    if (field > INT_MAX - count) return fail(EOVERFLOW);
    if (!left && pad(f, w, len) < 0) return -1;
    if (ws) {
      if (!put_text(f, ws, n)) return -1;
    } else {
      // Decoding restarts from a fresh state and repeats the n characters measured above, so the
      // sequences here have already passed the error test.
      mbstate_t st = {};
      const char* q = mb;
      for (size_t i = 0; i < n; i++) {
        wchar_t wc;
        q += mbrtowc(&wc, q, MB_LEN_MAX, &st);
        if (put_wide_char(wc, f) == WEOF) return -1;
      }
    }
    if (left && pad(f, w, len) < 0) return -1;
    count += field;
  }

  if (f) return count;
  return fetch_numbered(numbered, ap, values, kinds);
}

int wide_to_stream(FILE* f, const wchar_t* fmt, va_list ap) {
  // Relies on va_list being an array type, as on x86-64: the parameter is then already a pointer
  // to the caller's list, and both passes work on that one list.
  va_list* args = reinterpret_cast<va_list*>(ap);
  unsigned char kinds[max_numbered_args] = {};
  arg_value values[max_numbered_args];
  // A malformed format is caught here, before anything is written to f.
  if (wide_engine(nullptr, fmt, args, values, kinds) < 0) return -1;
  stream_guard g(f);
  wide_scope scope(f);
  // The error flag is cleared so that the test after the engine sees failures of this call alone;
  // the earlier flag is put back afterwards.
  unsigned old_error = f->stream_flags & stream_has_error;
  f->stream_flags &= ~stream_has_error;
  int r;
  if (!f->write_end && prepare_write(f)) r = -1;
  else r = wide_engine(f, fmt, args, values, kinds);
  if (f->stream_flags & stream_has_error) r = -1;
  f->stream_flags |= old_error;
  return r;
}

// swprintf's destination: the bytes the engine writes are converted back
// to wide characters.
struct wide_sink {
  // Also where the terminator goes, so it may point one past the last character that fits.
  wchar_t* next;
  size_t room;  // characters that still fit before the terminator
  // Carries a multibyte character that is split between two pieces.
  mbstate_t state;
};

bool convert_into(FILE* f, wide_sink* k, const unsigned char* src, size_t len) {
  const char* s = reinterpret_cast<const char*>(src);
  while (len) {
    wchar_t wc;
    size_t l = mbrtowc(&wc, s, len, &k->state);
    if (l == static_cast<size_t>(-2)) break;  // completed by the next piece
    if (l == static_cast<size_t>(-1)) {
      f->stream_flags |= stream_has_error;
      return false;
    }
    // A null character reports length 0 but occupies one byte; without this the loop would not
    // advance.
    if (l == 0) l = 1;
    // Once room is 0 characters are still decoded but dropped, so the engine goes on and its count
    // covers the whole output.
    if (k->room) {
      *k->next++ = wc;
      k->room--;
    }
    s += l;
    len -= l;
  }
  *k->next = 0;
  return true;
}

size_t wide_sink_write(FILE* f, const unsigned char* src, size_t len) {
  auto* k = static_cast<wide_sink*>(f->cookie);
  // Buffered bytes were written earlier than src, so they are converted first; the shared state
  // joins a character split between the two.
  bool ok = convert_into(f, k, f->write_base, static_cast<size_t>(f->write_pos - f->write_base)) &&
            convert_into(f, k, src, len);
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  if (!ok) {
    // Removing the write window and returning 0 reports the failed conversion to the stream code.
    f->write_pos = f->write_base = f->write_end = nullptr;
    return 0;
  }
  return len;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

TARN_PRINTF_ENTRY_POINTS(w, wchar_t, wide_to_stream)

int vswprintf(wchar_t* __restrict s, size_t n, const wchar_t* __restrict fmt, va_list ap) noexcept {
  // Not even the terminator would fit.
  if (n == 0) return -1;
  unsigned char space[pushback_size + 256];
  // One of the n characters is set aside for the terminator.
  wide_sink sink = {s, n - 1, {}};
  *s = 0;
  FILE f = {};
  f.stream_flags = stream_no_read | stream_permanent;
  f.write_op = wide_sink_write;
  f.buffer = space + pushback_size;
  f.buffer_size = 256;
  f.descriptor = -1;
  f.lock_word = lock_disabled;
  f.line_end_char = -1;
  f.cookie = &sink;
  int r = wide_to_stream(&f, fmt, ap);
  // Output still in the buffer reaches s only now. The error test has to come after, since this
  // conversion can fail too.
  if (f.write_pos != f.write_base) f.write_op(&f, nullptr, 0);
  if (f.stream_flags & stream_has_error) r = -1;
  // Truncation is an error here, unlike in snprintf. With n = 4 and the output "abcd", s holds
  // "abc" and its terminator, r is 4 and the result is -1.
  if (r >= 0 && static_cast<size_t>(r) >= n) r = -1;
  return r;
}

int swprintf(wchar_t* __restrict s, size_t n, const wchar_t* __restrict fmt, ...) noexcept {
  va_list ap;
  va_start(ap, fmt);
  int r = vswprintf(s, n, fmt, ap);
  va_end(ap);
  return r;
}

}  // extern "C"
