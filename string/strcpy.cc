// strcpy, stpcpy and strcat.
//
// The source is read 16 bytes at a time while a load cannot reach into the
// next page; a block without a terminator is stored whole, and the last
// block is finished with exactly the bytes up to and including the
// terminator, so nothing past it is written.
#include <string.h>

#include "string/copy.h"

namespace {

[[gnu::always_inline]] inline char* copy_string(char* dst, const char* src) {
  using namespace tarn::vec;
  auto d = reinterpret_cast<unsigned char*>(dst);
  auto s = reinterpret_cast<const unsigned char*>(src);
  for (;;) {
    if ((reinterpret_cast<uintptr_t>(s) & 4095) <= 4096 - 16) {
      v128 x = load(s);
      unsigned m = zero_mask(x);
      if (m) {
        size_t k = ctz(m) + 1;
        tarn::copy_small(d, s, k);
        return reinterpret_cast<char*>(d + k - 1);
      }
      store(d, x);
      d += 16;
      s += 16;
    } else {
      for (int i = 0; i < 16; i++) {
        if ((*d = *s) == 0) return reinterpret_cast<char*>(d);
        d++;
        s++;
      }
    }
  }
}

}  // namespace

extern "C" char* stpcpy(char* __restrict dst, const char* __restrict src) noexcept {
  return copy_string(dst, src);
}

extern "C" char* strcpy(char* __restrict dst, const char* __restrict src) noexcept {
  copy_string(dst, src);
  return dst;
}

extern "C" char* strcat(char* __restrict dst, const char* __restrict src) noexcept {
  copy_string(dst + strlen(dst), src);
  return dst;
}
