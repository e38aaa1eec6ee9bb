// strchrnul, strchr, index, strrchr and rindex.
#include <string.h>
#include <strings.h>

#include "string/cpu.h"
#include "string/scan.h"

namespace {

using tarn::simd::sse2;

[[gnu::noinline]] const char* find_any(const char* s, int c) {
  if (tarn::use_avx2()) return tarn::avx2::find_byte_or_zero(s, c);
  return tarn::scan_forward<sse2>(s, tarn::simd::match_byte_or_zero<sse2>(c));
}

TARN_INLINE char* find_char_or_nul(const char* s, int c) {
  if (static_cast<unsigned char>(c) == 0) return const_cast<char*>(s) + strlen(s);
  // Short strings are settled by their first 16 bytes, with no dispatch.
  if (tarn::page_room(s, 16)) {
    uint32_t m = sse2::mask(tarn::simd::match_byte_or_zero<sse2>(c)(sse2::load(s)));
    if (__builtin_expect(m != 0, 1)) return const_cast<char*>(s) + tarn::simd::ctz(m);
  }
  if (__builtin_expect(tarn::string_vector_level == 2, 1))
    return const_cast<char*>(tarn::avx2::find_byte_or_zero(s, c));
  return const_cast<char*>(find_any(s, c));
}

}  // namespace

extern "C" char* strchrnul(const char* s, int c) noexcept { return find_char_or_nul(s, c); }

extern "C" char* strchr(const char* s, int c) noexcept {
  char* p = find_char_or_nul(s, c);
  return *p == static_cast<char>(c) ? p : nullptr;
}

extern "C" char* index(const char* s, int c) noexcept { return strchr(s, c); }

extern "C" char* strrchr(const char* s, int c) noexcept {
  return static_cast<char*>(memrchr(s, c, strlen(s) + 1));
}

extern "C" char* rindex(const char* s, int c) noexcept { return strrchr(s, c); }
