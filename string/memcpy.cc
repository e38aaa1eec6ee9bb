// memcpy and mempcpy (kernels in string/copy.h).
#include <string.h>

#include "string/copy.h"
#include "string/evex.h"

// memcpy itself is in string/evex.cc, and comes here below the EVEX level.
void* tarn::older::memcpy(void* dst, const void* src, size_t n) {
  return tarn::move_bytes(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
}

extern "C" void* mempcpy(void* __restrict dst, const void* __restrict src, size_t n) noexcept {
  tarn::move_bytes(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
  return static_cast<unsigned char*>(dst) + n;
}
