// memmove and bcopy (kernels in string/copy.h).
#include <string.h>
#include <strings.h>

#include "string/copy.h"

// Sends both calls to tarn::move_bytes, the routine memcpy also uses; bcopy takes src first, so
// its arguments are swapped on the way.
extern "C" void* memmove(void* dst, const void* src, size_t n) noexcept {
  return tarn::move_bytes(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
}

extern "C" void bcopy(const void* src, void* dst, size_t n) noexcept {
  tarn::move_bytes(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
}
