// strdup, strndup and wcsdup.  The caller frees the copy, so it comes from
// the public malloc (the program's own when it replaces the allocator).
#include <stdlib.h>
#include <string.h>
#if __has_include(<wchar.h>)
#include <wchar.h>
#endif

__TARN_BEGIN_DECLS
wchar_t* wcsdup(const wchar_t*) __TARN_NOTHROW;
__TARN_END_DECLS

extern "C" char* strdup(const char* s) noexcept {
  size_t n = strlen(s) + 1;
  auto d = static_cast<char*>(malloc(n));
  if (d) memcpy(d, s, n);
  return d;
}

extern "C" char* strndup(const char* s, size_t max) noexcept {
  size_t n = strnlen(s, max);
  auto d = static_cast<char*>(malloc(n + 1));
  if (!d) return nullptr;
  memcpy(d, s, n);
  d[n] = 0;
  return d;
}

extern "C" wchar_t* wcsdup(const wchar_t* s) noexcept {
  size_t n = 0;
  while (s[n]) n++;
  n++;
  auto d = static_cast<wchar_t*>(malloc(n * sizeof(wchar_t)));
  if (d) memcpy(d, s, n * sizeof(wchar_t));
  return d;
}
