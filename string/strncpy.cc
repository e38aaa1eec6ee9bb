// stpncpy, strncpy, strncat, strlcpy, strlcat and memccpy.
//
// The bounded copies find their length first with the vector scans and
// then copy exactly that many bytes, so none of them ever writes more than
// its count allows.
#include <string.h>

extern "C" char* stpncpy(char* __restrict dst, const char* __restrict src, size_t n) noexcept {
  size_t len = strnlen(src, n);
  memcpy(dst, src, len);
  memset(dst + len, 0, n - len);
  return dst + len;
}

extern "C" char* strncpy(char* __restrict dst, const char* __restrict src, size_t n) noexcept {
  stpncpy(dst, src, n);
  return dst;
}

extern "C" char* strncat(char* __restrict dst, const char* __restrict src, size_t n) noexcept {
  char* end = dst + strlen(dst);
  size_t len = strnlen(src, n);
  memcpy(end, src, len);
  end[len] = 0;
  return dst;
}

extern "C" size_t strlcpy(char* __restrict dst, const char* __restrict src, size_t size) noexcept {
  size_t len = strlen(src);
  if (size) {
    size_t k = len < size - 1 ? len : size - 1;
    memcpy(dst, src, k);
    dst[k] = 0;
  }
  return len;
}

extern "C" size_t strlcat(char* __restrict dst, const char* __restrict src, size_t size) noexcept {
  size_t l = strnlen(dst, size);
  if (l == size) return size + strlen(src);
  return l + strlcpy(dst + l, src, size - l);
}

extern "C" void* memccpy(void* __restrict dst, const void* __restrict src, int c, size_t n) noexcept {
  const void* hit = memchr(src, c, n);
  if (!hit) {
    memcpy(dst, src, n);
    return nullptr;
  }
  size_t k = static_cast<size_t>(static_cast<const char*>(hit) - static_cast<const char*>(src)) + 1;
  memcpy(dst, src, k);
  return static_cast<char*>(dst) + k;
}
