// memchr, rawmemchr, memrchr and strnlen (kernels in string/scan.h).
#include <string.h>

#include "string/cpu.h"
#include "string/evex.h"
#include "string/scan.h"

namespace {

using tarn::simd::match_byte;
using tarn::simd::sse2;

// Searches for a byte, forwards or backwards, by choosing between the SSE2 and AVX2 kernels.
// Bounded forward searches go through find_n, which tries one 16-byte block before any dispatch
// and leaves the less direct choice to this out-of-line function.
[[gnu::noinline]] const char* find_n_any(const char* s, int c, size_t n) {
  if (tarn::use_avx2()) return tarn::avx2::find_byte_n(s, c, n);
  return tarn::scan_forward_n<sse2>(s, n, match_byte<sse2>(c));
}

TARN_INLINE const char* find_n(const char* s, int c, size_t n) {
  // Short objects are settled by their first 16 bytes, with no dispatch.
  if (__builtin_expect(n != 0, 1) && tarn::page_room(s, 16)) {
    // The load may run past s + n but stays within the page.
    uint32_t m = sse2::mask(match_byte<sse2>(c)(sse2::load(s)));
    if (m) {
      size_t i = tarn::simd::ctz(m);
      // A match can lie beyond the count: with n = 3 and the first hit at index 5, the answer is
      // null.
      return i < n ? s + i : nullptr;
    }
    if (n <= 16) return nullptr;
  }
  if (tarn::known_avx2()) return tarn::avx2::find_byte_n(s, c, n);
  return find_n_any(s, c, n);
}

}  // namespace

// memchr itself is in string/evex.cc, and comes here below the EVEX level.
void* tarn::older::memchr(const void* s, int c, size_t n) {
  return const_cast<char*>(find_n(static_cast<const char*>(s), c, n));
}

extern "C" void* rawmemchr(const void* s, int c) noexcept {
  auto p = static_cast<const char*>(s);
  // There is no count to stop the scan, so the byte must be present.
  if (tarn::use_avx2()) return const_cast<char*>(tarn::avx2::find_byte(p, c));
  return const_cast<char*>(tarn::scan_forward<sse2>(p, match_byte<sse2>(c)));
}

[[gnu::noinline]] const char* find_last_any(const char* s, int c, size_t n) {
  if (n > 16 && tarn::use_avx2()) return tarn::avx2::find_last_byte_n(s, c, n);
  return tarn::scan_backward_n<sse2>(s, n, match_byte<sse2>(c));
}

extern "C" void* memrchr(const void* s, int c, size_t n) noexcept {
  auto p = static_cast<const char*>(s);
  if (n > 16 && tarn::known_avx2()) return const_cast<char*>(tarn::avx2::find_last_byte_n(p, c, n));
  return const_cast<char*>(find_last_any(p, c, n));
}

extern "C" size_t strnlen(const char* s, size_t n) noexcept {
  // A terminator at index n or later is not reported, so the result never exceeds n.
  const char* z = find_n(s, 0, n);
  return z ? static_cast<size_t>(z - s) : n;
}
