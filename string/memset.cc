// memset, bzero and explicit_bzero.
#include <string.h>
#include <strings.h>

#include "string/cpu.h"
#include "string/fill.h"
#include "string/vec.h"

namespace {

TARN_INLINE void fill(unsigned char* d, int c, size_t n) {
  using namespace tarn::vec;
  if (n <= 16) {
    uint64_t w = static_cast<unsigned char>(c) * ones;
    if (n >= 8) {
      store_word(d, w);
      store_word(d + n - 8, w);
    } else if (n >= 4) {
      store_word(d, static_cast<uint32_t>(w));
      store_word(d + n - 4, static_cast<uint32_t>(w));
    } else if (n >= 2) {
      store_word(d, static_cast<uint16_t>(w));
      store_word(d + n - 2, static_cast<uint16_t>(w));
    } else if (n) {
      *d = static_cast<unsigned char>(c);
    }
    return;
  }
  v128 v = _mm_set1_epi8(static_cast<char>(c));
  if (n <= 32) {
    store(d, v);
    store(d + n - 16, v);
    return;
  }
  if (n <= 64) {
    store(d, v);
    store(d + 16, v);
    store(d + n - 32, v);
    store(d + n - 16, v);
    return;
  }
  if (n <= 128) {
    store(d, v);
    store(d + 16, v);
    store(d + 32, v);
    store(d + 48, v);
    store(d + n - 64, v);
    store(d + n - 48, v);
    store(d + n - 32, v);
    store(d + n - 16, v);
    return;
  }
  tarn::dispatch([=] { tarn::avx2::fill_large(d, c, n); }, [=] { tarn::fill_large<tarn::simd::sse2>(d, c, n); });
}

}  // namespace

extern "C" void* memset(void* dst, int c, size_t n) noexcept {
  fill(static_cast<unsigned char*>(dst), c, n);
  return dst;
}

extern "C" void bzero(void* dst, size_t n) noexcept { fill(static_cast<unsigned char*>(dst), 0, n); }

// The call to memset is out of line and followed by a compiler barrier that
// claims to read the buffer, so the stores cannot be dropped as dead.
extern "C" void explicit_bzero(void* dst, size_t n) noexcept {
  memset(dst, 0, n);
  asm volatile("" : : "r"(dst) : "memory");
}
