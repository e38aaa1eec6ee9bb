// memchr, rawmemchr, memrchr and strnlen.
#include <string.h>

#include "string/scan.h"

namespace {

struct equal_to {
  tarn::vec::v128 v;
  [[gnu::always_inline]] tarn::vec::v128 operator()(tarn::vec::v128 x) const { return _mm_cmpeq_epi8(x, v); }
};

inline equal_to equal(int c) { return {_mm_set1_epi8(static_cast<char>(c))}; }

}  // namespace

extern "C" void* memchr(const void* s, int c, size_t n) noexcept {
  return const_cast<char*>(tarn::scan_forward_n(static_cast<const char*>(s), n, equal(c)));
}

extern "C" void* rawmemchr(const void* s, int c) noexcept {
  return const_cast<char*>(tarn::scan_forward(static_cast<const char*>(s), equal(c)));
}

extern "C" void* memrchr(const void* s, int c, size_t n) noexcept {
  return const_cast<char*>(tarn::scan_backward_n(static_cast<const char*>(s), n, equal(c)));
}

extern "C" size_t strnlen(const char* s, size_t n) noexcept {
  const char* z = tarn::scan_forward_n(s, n, equal(0));
  return z ? static_cast<size_t>(z - s) : n;
}
