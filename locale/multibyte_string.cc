// String conversion between multibyte text and wide characters:
// mbsrtowcs, mbsnrtowcs, mbstowcs, wcsrtombs, wcsnrtombs, wcstombs.
//
// One template per direction serves the storing and the counting form.  In
// counting mode (a null destination) neither the source pointer nor the
// state is updated, so a caller can size a buffer and then convert with the
// same state.  Runs of ASCII are widened sixteen bytes at a time.
#include <bits/errno.h>
#include <stdlib.h>
#include <wchar.h>
#include <emmintrin.h>

#include "locale/ctype_slot.h"
#include "locale/utf8.h"
#include "runtime/syscall.h"

namespace tarn {
namespace {

constexpr size_t no_limit = ~static_cast<size_t>(0);

// Converts from *src, reading at most nms bytes and, when storing, writing at
// most n wide characters.
template <bool store>
size_t to_wide(wchar_t* dst, const char** src, size_t nms, size_t n, mbstate_t* st) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(*src);
  size_t left = nms, count = 0;
  if (!store) n = no_limit;

  if (!ctype_is_utf8()) {
    while (count < n && left != 0) {
      unsigned b = *s;
      if (b == 0) {
        if (store) {
          dst[count] = 0;
          *src = nullptr;
          if (st) st->__state = 0;
        }
        return count;
      }
      if (store) dst[count] = static_cast<wchar_t>(b < 0x80 ? b : 0xDF00 + b);
      count++;
      s++;
      left--;
    }
    if (store) *src = reinterpret_cast<const char*>(s);
    return count;
  }

  uint32_t state = st ? st->__state : 0;
  const unsigned char* seq = s;  // start of the character being decoded
  if (static_cast<int32_t>(state) > 0) goto invalid;
  for (;;) {
    if (count >= n || left == 0) break;
    if (state == 0) {
      seq = s;
      unsigned b = *s;
      if (b < 0x80) {
        if (b == 0) {
          if (store) {
            dst[count] = 0;
            *src = nullptr;
            if (st) st->__state = 0;
          }
          return count;
        }
        // Runs of ASCII sixteen bytes at a time.  A load never crosses
        // into the next page, so it cannot fault beyond the terminating NUL.
        if (left >= 16 && n - count >= 16 && (reinterpret_cast<uintptr_t>(s) & 4095) <= 4096 - 16) {
          __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
          unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, _mm_setzero_si128()))));
          if (stop == 0) {
            if (store) {
              __m128i z = _mm_setzero_si128();
              __m128i lo = _mm_unpacklo_epi8(v, z), hi = _mm_unpackhi_epi8(v, z);
              __m128i* d = reinterpret_cast<__m128i*>(dst + count);
              _mm_storeu_si128(d, _mm_unpacklo_epi16(lo, z));
              _mm_storeu_si128(d + 1, _mm_unpackhi_epi16(lo, z));
              _mm_storeu_si128(d + 2, _mm_unpacklo_epi16(hi, z));
              _mm_storeu_si128(d + 3, _mm_unpackhi_epi16(hi, z));
            }
            s += 16, left -= 16, count += 16;
            continue;
          }
          // The ASCII bytes before the first other one (at least this one).
          unsigned k = static_cast<unsigned>(__builtin_ctz(stop));
          if (store)
            for (unsigned i = 0; i < k; i++) dst[count + i] = static_cast<wchar_t>(s[i]);
          s += k, left -= k, count += k;
          continue;
        }
        if (store) dst[count] = static_cast<wchar_t>(b);
        count++;
        s++;
        left--;
        continue;
      }
      state = utf8_lead(b);
      if (state == 0) goto invalid;
      if (left >= 4) {
        // The whole sequence is within reach: decode it in one go.  Each
        // byte is read only after the one before it continued the
        // sequence, so nothing past a NUL is touched.
        unsigned b1 = s[1];
        if (!utf8_next_ok(state, b1)) goto invalid;
        uint32_t w = (state << 6) | (b1 - 0x80u);
        size_t len = 2;
        if (static_cast<int32_t>(w) < 0) {
          unsigned b2 = s[2];
          if (!utf8_continuation(b2)) goto invalid;
          w = (w << 6) | (b2 - 0x80u);
          len = 3;
          if (static_cast<int32_t>(w) < 0) {
            unsigned b3 = s[3];
            if (!utf8_continuation(b3)) goto invalid;
            w = (w << 6) | (b3 - 0x80u);
            len = 4;
          }
        }
        if (store) dst[count] = static_cast<wchar_t>(w);
        count++;
        s += len;
        left -= len;
        state = 0;
        continue;
      }
      s++;
      if (--left == 0) break;
    }
    if (!utf8_next_ok(state, *s)) goto invalid;
    for (;;) {
      state = (state << 6) | (*s++ - 0x80u);
      left--;
      if (static_cast<int32_t>(state) >= 0) break;
      if (left == 0) goto out;
      if (!utf8_continuation(*s)) goto invalid;
    }
    if (store) dst[count] = static_cast<wchar_t>(state);
    count++;
    state = 0;
  }
out:
  if (store) {
    *src = reinterpret_cast<const char*>(s);
    if (st) st->__state = state;
  }
  return count;
invalid:
  if (store) {
    *src = reinterpret_cast<const char*>(seq);
    if (st) st->__state = 0;
  }
  set_errno(EILSEQ);
  return mb_invalid;
}

// Converts from *src, reading at most nwc wide characters and, when
// storing, writing at most n bytes; a character whose form does not fit in
// the room left is not written.
template <bool store>
size_t to_multibyte(char* dst, const wchar_t** src, size_t nwc, size_t n) {
  const wchar_t* s = *src;
  unsigned char* d = reinterpret_cast<unsigned char*>(dst);
  size_t count = 0;
  if (!store) n = no_limit;
  bool utf8 = ctype_is_utf8();
  while (nwc != 0) {
    uint32_t c = static_cast<uint32_t>(*s);
    if (c - 1 < 0x7F) {
      // An ASCII run: one character at a time for its first sixteen, then
      // sixteen at a time with loads that stay within the page (so nothing
      // past the terminator can fault).
      unsigned run = 0;
      do {
        if (count == n) goto done;
        if (store) d[count] = static_cast<unsigned char>(c);
        count++, s++, nwc--;
      } while (++run < 16 && nwc != 0 && (c = static_cast<uint32_t>(*s)) - 1 < 0x7F);
      if (run < 16) continue;
      while (nwc >= 16 && n - count >= 16 && (reinterpret_cast<uintptr_t>(s) & 4095) <= 4096 - 64) {
        const __m128i* q = reinterpret_cast<const __m128i*>(s);
        __m128i a = _mm_loadu_si128(q), b = _mm_loadu_si128(q + 1), e = _mm_loadu_si128(q + 2),
                f = _mm_loadu_si128(q + 3);
        __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(0x80);
        __m128i ok = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(a, zero), _mm_cmplt_epi32(a, top)),
                                   _mm_and_si128(_mm_cmpgt_epi32(b, zero), _mm_cmplt_epi32(b, top)));
        ok = _mm_and_si128(ok, _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(e, zero), _mm_cmplt_epi32(e, top)),
                                             _mm_and_si128(_mm_cmpgt_epi32(f, zero), _mm_cmplt_epi32(f, top))));
        if (_mm_movemask_epi8(ok) != 0xFFFF) break;
        if (store)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + count),
                           _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(e, f)));
        s += 16, nwc -= 16, count += 16;
      }
      continue;
    }
    if (c == 0) {
      if (store) {
        if (count == n) break;
        d[count] = 0;
        *src = nullptr;
      }
      return count;
    }
    size_t len;
    if (utf8) {
      len = utf8_length(c);
      if (len == 0) goto invalid;
    } else {
      if (c - 0xDF80u >= 0x80u) goto invalid;
      len = 1;
    }
    if (n - count < len) break;
    if (store) {
      if (utf8)
        utf8_put(d + count, c);
      else
        d[count] = static_cast<unsigned char>(c & 0xFF);
    }
    count += len, s++, nwc--;
  }
done:
  if (store) *src = s;
  return count;
invalid:
  if (store) *src = s;
  set_errno(EILSEQ);
  return mb_invalid;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" size_t mbsnrtowcs(wchar_t* __restrict dst, const char** __restrict src, size_t nms, size_t n,
                             mbstate_t* __restrict st) noexcept {
  static mbstate_t own;
  if (!st) st = &own;
  return dst ? to_wide<true>(dst, src, nms, n, st) : to_wide<false>(nullptr, src, nms, 0, st);
}

extern "C" size_t mbsrtowcs(wchar_t* __restrict dst, const char** __restrict src, size_t n,
                            mbstate_t* __restrict st) noexcept {
  static mbstate_t own;
  if (!st) st = &own;
  return dst ? to_wide<true>(dst, src, no_limit, n, st) : to_wide<false>(nullptr, src, no_limit, 0, st);
}

extern "C" size_t mbstowcs(wchar_t* __restrict dst, const char* __restrict s, size_t n) noexcept {
  const char* p = s;
  return dst ? to_wide<true>(dst, &p, no_limit, n, nullptr) : to_wide<false>(nullptr, &p, no_limit, 0, nullptr);
}

extern "C" size_t wcsnrtombs(char* __restrict dst, const wchar_t** __restrict src, size_t nwc, size_t n,
                             mbstate_t* __restrict st) noexcept {
  return dst ? to_multibyte<true>(dst, src, nwc, n) : to_multibyte<false>(nullptr, src, nwc, 0);
}

extern "C" size_t wcsrtombs(char* __restrict dst, const wchar_t** __restrict src, size_t n,
                            mbstate_t* __restrict st) noexcept {
  return dst ? to_multibyte<true>(dst, src, no_limit, n) : to_multibyte<false>(nullptr, src, no_limit, 0);
}

extern "C" size_t wcstombs(char* __restrict dst, const wchar_t* __restrict s, size_t n) noexcept {
  const wchar_t* p = s;
  return dst ? to_multibyte<true>(dst, &p, no_limit, n) : to_multibyte<false>(nullptr, &p, no_limit, 0);
}
