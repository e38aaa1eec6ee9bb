// Single-character multibyte conversion: mbrtowc and its relatives.
//
// Two encodings exist.  With a non-null LC_CTYPE slot in the thread's
// locale the multibyte form is UTF-8; otherwise it is the byte-based C
// locale, where bytes 0x80-0xFF stand for the wide characters 0xDF80-0xDFFF
// and only those encode back to a single high byte, so that every byte
// string survives a round trip through wide characters.
#include <bits/errno.h>
#include <stdlib.h>
#include <uchar.h>
#include <wchar.h>

#include "locale/ctype_slot.h"
#include "locale/utf8.h"
#include "runtime/syscall.h"

namespace tarn {
namespace {

constexpr size_t pending_low_surrogate = static_cast<size_t>(-3);

inline wchar_t c_locale_wide(unsigned b) { return static_cast<wchar_t>(b < 0x80 ? b : 0xDF00 + b); }

inline size_t ilseq() {
  set_errno(EILSEQ);
  return mb_invalid;
}

// mbrtowc with a non-null state.
size_t decode_one(wchar_t* wc, const char* s, size_t n, mbstate_t* st) {
  if (s == nullptr) {
    if (st->__state != 0) {
      st->__state = 0;
      return ilseq();
    }
    return 0;
  }
  if (n == 0) return mb_incomplete;
  unsigned b = static_cast<unsigned char>(*s);
  if (!ctype_is_utf8()) {
    if (wc) *wc = c_locale_wide(b);
    return b != 0;
  }
  if (static_cast<int32_t>(st->__state) > 0) {  // not a UTF-8 state
    st->__state = 0;
    return ilseq();
  }
  uint32_t c;
  size_t r = utf8_decode(&c, reinterpret_cast<const unsigned char*>(s), n, &st->__state);
  if (r == mb_invalid) return ilseq();
  if (r == mb_incomplete) return r;
  if (wc) *wc = static_cast<wchar_t>(c);
  return c != 0 ? r : 0;
}

// wcrtomb without a state (both encodings are stateless for output).
size_t encode_one(char* s, uint32_t c) {
  if (c < 0x80) {
    *s = static_cast<char>(c);
    return 1;
  }
  if (ctype_is_utf8()) {
    if (utf8_length(c) == 0) return ilseq();
    return utf8_put(reinterpret_cast<unsigned char*>(s), c);
  }
  if (c - 0xDF80u < 0x80u) {
    *s = static_cast<char>(c & 0xFF);
    return 1;
  }
  return ilseq();
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" size_t mbrtowc(wchar_t* __restrict wc, const char* __restrict s, size_t n,
                          mbstate_t* __restrict st) noexcept {
  static mbstate_t own;
  return decode_one(wc, s, n, st ? st : &own);
}

extern "C" size_t mbrlen(const char* __restrict s, size_t n, mbstate_t* __restrict st) noexcept {
  static mbstate_t own;
  return decode_one(nullptr, s, n, st ? st : &own);
}

extern "C" int mbtowc(wchar_t* __restrict wc, const char* __restrict s, size_t n) noexcept {
  if (s == nullptr) return 0;
  if (n == 0) return static_cast<int>(ilseq());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  unsigned b = *p;
  if (b < 0x80 || !ctype_is_utf8()) {
    if (wc) *wc = c_locale_wide(b);
    return b != 0;
  }
  uint32_t lead = utf8_lead(b);
  if (lead == 0) return static_cast<int>(ilseq());
  if (n < 4 && static_cast<int32_t>(lead << (6 * (n - 1))) < 0) return static_cast<int>(ilseq());
  uint32_t state = 0, c;
  size_t r = utf8_decode(&c, p, n < 4 ? n : 4, &state);
  if (r > 4) return static_cast<int>(ilseq());
  if (wc) *wc = static_cast<wchar_t>(c);
  return static_cast<int>(r);
}

extern "C" int mblen(const char* s, size_t n) noexcept { return mbtowc(nullptr, s, n); }

extern "C" int mbsinit(const mbstate_t* st) noexcept { return st == nullptr || st->__state == 0; }

extern "C" wint_t btowc(int c) noexcept {
  if (static_cast<unsigned>(c) < 0x80) return static_cast<wint_t>(c);
  if (c == -1 || static_cast<unsigned>(c) > 0xFF || ctype_is_utf8()) return WEOF;
  return 0xDF00u + static_cast<unsigned>(c);
}

extern "C" int wctob(wint_t wc) noexcept {
  if (wc < 0x80) return static_cast<int>(wc);
  if (!ctype_is_utf8() && wc - 0xDF80u < 0x80u) return static_cast<int>(wc & 0xFF);
  return -1;
}

extern "C" size_t wcrtomb(char* __restrict s, wchar_t wc, mbstate_t* __restrict st) noexcept {
  if (s == nullptr) return 1;
  return encode_one(s, static_cast<uint32_t>(wc));
}

extern "C" int wctomb(char* s, wchar_t wc) noexcept {
  if (s == nullptr) return 0;
  return static_cast<int>(encode_one(s, static_cast<uint32_t>(wc)));
}

extern "C" size_t c32rtomb(char* __restrict s, char32_t c, mbstate_t* __restrict st) noexcept {
  if (s == nullptr) return 1;
  return encode_one(s, c);
}

extern "C" size_t mbrtoc32(char32_t* __restrict c32, const char* __restrict s, size_t n,
                           mbstate_t* __restrict st) noexcept {
  static mbstate_t own;
  if (s == nullptr) c32 = nullptr;
  wchar_t wc;
  size_t r = decode_one(&wc, s, n, st ? st : &own);
  if (r <= 4 && c32) *c32 = static_cast<char32_t>(wc);
  return r;
}

// mbrtoc16 keeps the low surrogate of a character above U+FFFF in the state
// as a positive value 0xDC00-0xDFFF (UTF-8 partial states are negative).
extern "C" size_t mbrtoc16(char16_t* __restrict c16, const char* __restrict s, size_t n,
                           mbstate_t* __restrict st) noexcept {
  static mbstate_t own;
  if (!st) st = &own;
  if (s == nullptr) {
    c16 = nullptr;
    s = "";
    n = 1;
  }
  if (static_cast<int32_t>(st->__state) > 0) {
    if (c16) *c16 = static_cast<char16_t>(st->__state);
    st->__state = 0;
    return pending_low_surrogate;
  }
  wchar_t wc;
  size_t r = decode_one(&wc, s, n, st);
  if (r <= 4) {
    uint32_t c = static_cast<uint32_t>(wc);
    if (c >= 0x10000) {
      if (c16) *c16 = static_cast<char16_t>((c >> 10) + 0xD7C0);
      st->__state = (c & 0x3FF) | 0xDC00;
    } else if (c16) {
      *c16 = static_cast<char16_t>(c);
    }
  }
  return r;
}

// c16rtomb keeps a pending high surrogate as (unit - 0xD7C0) << 10, the
// high part of the code point.  A low surrogate with nothing pending goes
// to the plain encoder, which refuses it in UTF-8 and, in the C locale,
// writes the units 0xDF80-0xDFFF (which mbrtoc16 yields there) as bytes.
extern "C" size_t c16rtomb(char* __restrict s, char16_t c16, mbstate_t* __restrict st) noexcept {
  static mbstate_t own;
  if (!st) st = &own;
  uint32_t pending = st->__state;
  if (s == nullptr) {
    if (pending != 0) {
      st->__state = 0;
      return ilseq();
    }
    return 1;
  }
  uint32_t u = c16;
  if (pending != 0) {
    st->__state = 0;
    if (u - 0xDC00u >= 0x400u) return ilseq();
    return encode_one(s, pending + (u - 0xDC00u));
  }
  if (u - 0xD800u < 0x400u) {
    st->__state = (u - 0xD7C0u) << 10;
    return 0;
  }
  return encode_one(s, u);
}
