// memcpy and mempcpy (kernels in string/copy.h).
#include <string.h>

#include "string/copy.h"

// Hands both copies to tarn::move_bytes; mempcpy drops its result and returns dst + n, so 5 bytes
// copied to p give p + 5.
extern "C" void* memcpy(void* __restrict dst, const void* __restrict src, size_t n) noexcept {
  return tarn::move_bytes(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
}

extern "C" void* mempcpy(void* __restrict dst, const void* __restrict src, size_t n) noexcept {
  tarn::move_bytes(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
  return static_cast<unsigned char*>(dst) + n;
}
