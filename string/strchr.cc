// strchrnul, strchr, index, strrchr and rindex.
#include <string.h>
#include <strings.h>

#include "string/cpu.h"
#include "string/scan.h"

namespace {

using tarn::simd::sse2;

[[gnu::noinline]] char* string_end(const char* s) { return const_cast<char*>(s) + strlen(s); }

// `strict`: strchr, null at the terminator; otherwise strchrnul.
template <bool strict>
[[gnu::noinline]] const char* find_any(const char* s, int c) {
  const char* p = tarn::use_avx2() ? tarn::avx2::find_byte_or_zero(s, c)
                                   : tarn::scan_forward<sse2>(s, tarn::simd::match_byte_or_zero<sse2>(c));
  // The scan stops at c or at the terminator, and only the byte there tells which. The cast
  // matters because c is an int: 0x141 searches for 0x41.
  return !strict || *p == static_cast<char>(c) ? p : nullptr;
}

template <bool strict>
TARN_INLINE char* find(const char* s, int c) {
  // For a zero c both forms return the terminator's address. Past this line c is non-zero, so a
  // byte equal to c can't be the terminator.
  if (__builtin_expect(static_cast<unsigned char>(c) == 0, 0)) return string_end(s);
  // Short strings are settled by their first 16 bytes, with no dispatch.
  if (tarn::page_room(s, 16)) {
    // Bit i is set when s[i] is c or zero. In "abc" with c = 'c' bits 2 and 3 are set, and the
    // lowest gives s + 2. Bytes after the terminator may set higher bits, which don't matter.
    uint32_t m = sse2::mask(tarn::simd::match_byte_or_zero<sse2>(c)(sse2::load(s)));
    if (__builtin_expect(m != 0, 1)) {
      const char* p = s + tarn::simd::ctz(m);
      return const_cast<char*>(!strict || *p == static_cast<char>(c) ? p : nullptr);
    }
  }
  if (tarn::known_avx2())
    return const_cast<char*>(strict ? tarn::avx2::find_char(s, c) : tarn::avx2::find_byte_or_zero(s, c));
  return const_cast<char*>(find_any<strict>(s, c));
}

}  // namespace

extern "C" char* strchrnul(const char* s, int c) noexcept { return find<false>(s, c); }

extern "C" char* strchr(const char* s, int c) noexcept { return find<true>(s, c); }

extern "C" char* index(const char* s, int c) noexcept { return strchr(s, c); }

extern "C" char* strrchr(const char* s, int c) noexcept {
  // The + 1 takes in the terminator, so that a search for zero finds it.
  return static_cast<char*>(memrchr(s, c, strlen(s) + 1));
}

extern "C" char* rindex(const char* s, int c) noexcept { return strrchr(s, c); }
