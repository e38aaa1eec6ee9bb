// Collation: code-point order in every locale.
#include <string.h>
#include <wchar.h>

extern "C" int strcoll(const char* a, const char* b) noexcept { return strcmp(a, b); }
extern "C" int strcoll_l(const char* a, const char* b, locale_t) noexcept { return strcmp(a, b); }
extern "C" int wcscoll(const wchar_t* a, const wchar_t* b) noexcept { return wcscmp(a, b); }
extern "C" int wcscoll_l(const wchar_t* a, const wchar_t* b, locale_t) noexcept { return wcscmp(a, b); }

// The transformed string is the string itself; it is stored only when it
// fits whole with its terminator.
extern "C" size_t strxfrm(char* __restrict dst, const char* __restrict src, size_t n) noexcept {
  size_t len = strlen(src);
  if (len < n) memcpy(dst, src, len + 1);
  return len;
}

extern "C" size_t strxfrm_l(char* __restrict dst, const char* __restrict src, size_t n, locale_t) noexcept {
  return strxfrm(dst, src, n);
}

extern "C" size_t wcsxfrm(wchar_t* __restrict dst, const wchar_t* __restrict src, size_t n) noexcept {
  size_t len = wcslen(src);
  if (len < n) {
    wmemcpy(dst, src, len + 1);
  } else if (n) {
    wmemcpy(dst, src, n - 1);
    dst[n - 1] = 0;
  }
  return len;
}

extern "C" size_t wcsxfrm_l(wchar_t* __restrict dst, const wchar_t* __restrict src, size_t n, locale_t) noexcept {
  return wcsxfrm(dst, src, n);
}
