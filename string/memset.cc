// memset, bzero and explicit_bzero (kernels in string/fill.h).
#include <string.h>
#include <strings.h>

#include "string/fill.h"

extern "C" void* memset(void* dst, int c, size_t n) noexcept {
  return tarn::fill(static_cast<unsigned char*>(dst), c, n);
}

extern "C" void bzero(void* dst, size_t n) noexcept { tarn::fill(static_cast<unsigned char*>(dst), 0, n); }

// The call to memset is out of line and followed by a compiler barrier that
// claims to read the buffer, so the stores cannot be dropped as dead.
extern "C" void explicit_bzero(void* dst, size_t n) noexcept {
  memset(dst, 0, n);
  asm volatile("" : : "r"(dst) : "memory");
}
