// strchrnul, strchr, index, strrchr and rindex.
#include <string.h>
#include <strings.h>

#include "string/cpu.h"
#include "string/scan.h"

namespace {

TARN_INLINE char* find_char_or_nul(const char* s, int c) {
  using tarn::simd::sse2;
  if (static_cast<unsigned char>(c) == 0) return const_cast<char*>(s) + strlen(s);
  if (tarn::use_avx2()) return const_cast<char*>(tarn::avx2::find_byte_or_zero(s, c));
  return const_cast<char*>(tarn::scan_forward<sse2>(s, tarn::simd::match_byte_or_zero<sse2>(c)));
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
