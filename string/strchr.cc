// strchrnul, strchr, index, strrchr and rindex.
#include <string.h>
#include <strings.h>

#include "string/scan.h"

extern "C" char* strchrnul(const char* s, int c) noexcept {
  using tarn::vec::v128;
  if (static_cast<unsigned char>(c) == 0) return const_cast<char*>(s) + strlen(s);
  v128 v = _mm_set1_epi8(static_cast<char>(c)), zero = _mm_setzero_si128();
  return const_cast<char*>(tarn::scan_forward(
      s, [v, zero](v128 x) { return _mm_or_si128(_mm_cmpeq_epi8(x, v), _mm_cmpeq_epi8(x, zero)); }));
}

extern "C" char* strchr(const char* s, int c) noexcept {
  char* p = strchrnul(s, c);
  return *p == static_cast<char>(c) ? p : nullptr;
}

extern "C" char* index(const char* s, int c) noexcept { return strchr(s, c); }

extern "C" char* strrchr(const char* s, int c) noexcept {
  return static_cast<char*>(memrchr(s, c, strlen(s) + 1));
}

extern "C" char* rindex(const char* s, int c) noexcept { return strrchr(s, c); }
