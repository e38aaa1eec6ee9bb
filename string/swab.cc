// swab: copies pairs of bytes, exchanging the two of each pair.
#include <unistd.h>

extern "C" void swab(const void* __restrict src, void* __restrict dst, ssize_t n) noexcept {
  auto s = static_cast<const unsigned char*>(src);
  auto d = static_cast<unsigned char*>(dst);
  for (; n > 1; n -= 2, s += 2, d += 2) {
    unsigned char a = s[0];
    d[0] = s[1];
    d[1] = a;
  }
}
