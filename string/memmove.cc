// memmove and bcopy.
#include <string.h>
#include <strings.h>

#include "string/copy.h"

namespace {

TARN_INLINE void move_bytes(unsigned char* d, const unsigned char* s, size_t n) {
  if (n <= 128) {
    tarn::copy_small(d, s, n);
  } else if (static_cast<size_t>(d - s) >= n) {
    // Destination below the source, or no overlap at all.
    tarn::copy_forward_large_any(d, s, n);
  } else {
    tarn::dispatch([=] { tarn::avx2::copy_backward_large(d, s, n); },
                   [=] { tarn::copy_backward_large<tarn::simd::sse2>(d, s, n); });
  }
}

}  // namespace

extern "C" void* memmove(void* dst, const void* src, size_t n) noexcept {
  move_bytes(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
  return dst;
}

extern "C" void bcopy(const void* src, void* dst, size_t n) noexcept {
  move_bytes(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
}
