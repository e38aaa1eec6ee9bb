// Wide orientation and wide-character stream I/O.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "runtime/atomic.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "stdio/stream.h"
#include "stdio/wide.h"

namespace tarn {
namespace {

// The locales a stream converts in: the plain C locale, or UTF-8.  The
// UTF-8 record borrows the character-type map of the first UTF-8 locale a
// thread had when it oriented a stream (loaded maps live for good, and
// every such map means the same encoding).
constinit __locale_struct c_stream_locale = {};
constinit __locale_struct utf8_stream_locale = {};

}  // namespace

locale_t locale_for_new_stream() {
  const __locale_struct* current = current_thread()->current_locale;
  if (!current || !current->__cat[0]) return &c_stream_locale;
  const __locale_map* none = nullptr;
  // The exchange succeeds only while the slot is null, so the first thread to get here fixes the
  // map. Its result can be ignored, since the slot is filled either way when the record is
  // returned.
  __atomic_compare_exchange_n(&utf8_stream_locale.__cat[0], &none, current->__cat[0], false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return &utf8_stream_locale;
}

// Mode 0 only queries. The first non-zero mode settles the orientation: on a stream already at -1,
// a call with mode 1 still returns -1.
int orient_stream(FILE* f, int mode) {
  if (mode) {
    if (!f->stream_locale) f->stream_locale = locale_for_new_stream();
    if (!f->orientation) f->orientation = mode > 0 ? 1 : -1;
  }
  return f->orientation;
}

namespace {

// Expects the caller's wide_scope to have installed the stream's locale. If the window is empty,
// or holds an incomplete or invalid character, read_pos has not moved and the loop below takes the
// same bytes one at a time, refilling as needed.
wint_t get_wide(FILE* f) {
  wchar_t wc;
  if (f->read_pos != f->read_end) {
    // A complete character in the window converts in place.
    int l = mbtowc(&wc, reinterpret_cast<const char*>(f->read_pos), static_cast<size_t>(f->read_end - f->read_pos));
    if (l >= 0) {
      // mbtowc returns 0 for the null character, which still takes up one byte.
      f->read_pos += l ? l : 1;
      return static_cast<wint_t>(wc);
    }
  }
  mbstate_t st = {};
  bool first = true;
  for (;;) {
    int c = getc_unlocked_inline(f);
    if (c == EOF) {
      // End of file between characters is a plain WEOF; inside one it is an encoding error.
      if (!first) {
        f->stream_flags |= stream_has_error;
        set_errno(EILSEQ);
      }
      return WEOF;
    }
    char b = static_cast<char>(c);
    size_t l = mbrtowc(&wc, &b, 1, &st);
    if (l == static_cast<size_t>(-1)) {
      // A byte that breaks off a started character goes back, as it may begin the next one. In
      // UTF-8, E2 then 41 fails here, and the next call returns 41. An invalid first byte stays
      // consumed, so a repeated call moves on.
      if (!first) {
        f->stream_flags |= stream_has_error;
        *--f->read_pos = static_cast<unsigned char>(c);
      }
      set_errno(EILSEQ);
      return WEOF;
    }
    if (l == static_cast<size_t>(-2)) {
      first = false;
      continue;
    }
    return static_cast<wint_t>(wc);
  }
}

}  // namespace

wint_t put_wide_char(wchar_t wc, FILE* f) {
  auto c = static_cast<unsigned>(wc);
  if (c < 0x80) {
    if (putc_unlocked_inline(static_cast<int>(c), f) == EOF) return WEOF;
    return c;
  }
  // A character takes at most 4 bytes, so with this much room wctomb can write straight into the
  // buffer.
  if (f->write_end && f->write_end - f->write_pos > 4) {
    int l = wctomb(reinterpret_cast<char*>(f->write_pos), wc);
    if (l < 0) {
      f->stream_flags |= stream_has_error;
      return WEOF;
    }
    f->write_pos += l;
    return c;
  }
  char mb[8];
  int l = wctomb(mb, wc);
  // The test for l < 0 must come first, because the cast would turn -1 into a huge length.
  if (l < 0 || buffered_write(reinterpret_cast<unsigned char*>(mb), static_cast<size_t>(l), f) < static_cast<size_t>(l)) {
    f->stream_flags |= stream_has_error;
    return WEOF;
  }
  return c;
}

namespace {

// Stores at most n - 1 characters, keeping the newline, then the terminator. With n == 1 nothing
// is read and the empty string is a success.
wchar_t* get_wide_line(wchar_t* __restrict s, int n, FILE* __restrict f) {
  wide_scope scope(f);
  if (n <= 0) return nullptr;
  // Only errors of this call count: an indicator left from earlier must
  // not discard what this call read.
  unsigned old_error = f->stream_flags & stream_has_error;
  f->stream_flags &= ~stream_has_error;
  wchar_t* p = s;
  for (int left = n - 1; left > 0; left--) {
    wint_t c = get_wide(f);
    if (c == WEOF) break;
    *p++ = static_cast<wchar_t>(c);
    if (c == L'\n') break;
  }
  *p = 0;
  bool failed = (f->stream_flags & stream_has_error) != 0;
  f->stream_flags |= old_error;
  if (failed || (p == s && n > 1)) return nullptr;
  return s;
}

// wcsrtombs sets p to null once it converts the terminator, which l does not count. A string of
// 1024 ASCII characters takes two passes: one of 1024 bytes, then one of 0 that ends the loop.
int put_wide_string(const wchar_t* __restrict s, FILE* __restrict f) {
  wide_scope scope(f);
  char chunk[1024];
  const wchar_t* p = s;
  while (p) {
    size_t l = wcsrtombs(chunk, &p, sizeof chunk, nullptr);
    if (l == static_cast<size_t>(-1)) return -1;
    if (buffered_write(reinterpret_cast<unsigned char*>(chunk), l, f) != l) return -1;
  }
  return 0;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" {

int fwide(FILE* f, int mode) noexcept {
  stream_guard g(f);
  return orient_stream(f, mode);
}

wint_t fgetwc_unlocked(FILE* f) noexcept {
  wide_scope scope(f);
  return get_wide(f);
}

wint_t fgetwc(FILE* f) noexcept {
  stream_guard g(f);
  return fgetwc_unlocked(f);
}

wint_t getwc(FILE* f) noexcept { return fgetwc(f); }
wint_t getwc_unlocked(FILE* f) noexcept { return fgetwc_unlocked(f); }
wint_t getwchar() noexcept { return fgetwc(stdin); }
wint_t getwchar_unlocked() noexcept { return fgetwc_unlocked(stdin); }

wint_t fputwc_unlocked(wchar_t wc, FILE* f) noexcept {
  wide_scope scope(f);
  return put_wide_char(wc, f);
}

// The lock is taken before the scope inside, which may set the stream's orientation and locale.
wint_t fputwc(wchar_t wc, FILE* f) noexcept {
  stream_guard g(f);
  return fputwc_unlocked(wc, f);
}

wint_t putwc(wchar_t wc, FILE* f) noexcept { return fputwc(wc, f); }
wint_t putwc_unlocked(wchar_t wc, FILE* f) noexcept { return fputwc_unlocked(wc, f); }
wint_t putwchar(wchar_t wc) noexcept { return fputwc(wc, stdout); }
wint_t putwchar_unlocked(wchar_t wc) noexcept { return fputwc_unlocked(wc, stdout); }

wchar_t* fgetws(wchar_t* __restrict s, int n, FILE* __restrict f) noexcept {
  stream_guard g(f);
  return get_wide_line(s, n, f);
}

wchar_t* fgetws_unlocked(wchar_t* __restrict s, int n, FILE* __restrict f) noexcept {
  return get_wide_line(s, n, f);
}

int fputws(const wchar_t* __restrict s, FILE* __restrict f) noexcept {
  stream_guard g(f);
  return put_wide_string(s, f);
}

int fputws_unlocked(const wchar_t* __restrict s, FILE* __restrict f) noexcept { return put_wide_string(s, f); }

wint_t ungetwc(wint_t wc, FILE* f) noexcept {
  if (wc == WEOF) return WEOF;
  stream_guard g(f);
  wide_scope scope(f);
  char mb[8];
  int l = wctomb(mb, static_cast<wchar_t>(wc));
  if (l < 0) return WEOF;
  if (!f->read_end) prepare_read(f);
  // Pushed-back bytes may run below the buffer's start, by at most pushback_size.
  if (!f->read_end || f->read_pos - l < f->buffer - pushback_size) return WEOF;
  f->read_pos -= l;
  memcpy(f->read_pos, mb, static_cast<size_t>(l));
  // Otherwise the stream would still report end of file with a character waiting.
  f->stream_flags &= ~stream_at_eof;
  return wc;
}

}  // extern "C"
