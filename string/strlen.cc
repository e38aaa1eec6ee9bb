// strlen (kernel in string/scan.h).  No read touches a page that holds no
// byte of the string.
#include <string.h>

#include "string/cpu.h"
#include "string/scan.h"

extern "C" size_t strlen(const char* s) noexcept {
  if (tarn::use_avx2()) return tarn::avx2::string_length(s);
  return tarn::string_length<tarn::simd::sse2>(s);
}
