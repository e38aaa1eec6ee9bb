// Wide-string copies and block operations.
#include <wchar.h>

// Copies wide strings element by element, with wcpcpy and wcpncpy doing the work for the forms
// that return the start of the destination. Destinations must have room for the result, and only
// wmemmove accepts overlap.
extern "C" wchar_t* wcpcpy(wchar_t* __restrict d, const wchar_t* __restrict s) noexcept {
  while ((*d = *s)) d++, s++;
  return d;
}

extern "C" wchar_t* wcscpy(wchar_t* __restrict d, const wchar_t* __restrict s) noexcept {
  wcpcpy(d, s);
  return d;
}

extern "C" wchar_t* wcscat(wchar_t* __restrict d, const wchar_t* __restrict s) noexcept {
  wcpcpy(d + wcslen(d), s);
  return d;
}

extern "C" wchar_t* wcsncat(wchar_t* __restrict d, const wchar_t* __restrict s, size_t n) noexcept {
  wchar_t* p = d + wcslen(d);
  // At most n elements are appended and the terminator is extra, so d needs room for its old
  // length plus n + 1.
  for (; n && *s; n--) *p++ = *s++;
  *p = 0;
  return d;
}

extern "C" wchar_t* wcpncpy(wchar_t* __restrict d, const wchar_t* __restrict s, size_t n) noexcept {
  for (; n && *s; n--) *d++ = *s++;
  // Here n is the space left over; it is 0 when s fills the field, and then no terminator is
  // written.
  wmemset(d, 0, n);
  return d;
}

extern "C" wchar_t* wcsncpy(wchar_t* __restrict d, const wchar_t* __restrict s, size_t n) noexcept {
  wcpncpy(d, s, n);
  return d;
}

extern "C" wchar_t* wmemcpy(wchar_t* __restrict d, const wchar_t* __restrict s, size_t n) noexcept {
  wchar_t* r = d;
  for (; n; n--) *d++ = *s++;
  return r;
}

extern "C" wchar_t* wmemmove(wchar_t* d, const wchar_t* s, size_t n) noexcept {
  wchar_t* r = d;
  if (d == s) return r;
  // If d lies below s the difference wraps to a huge value and the forward copy is used. With d 8
  // bytes above s and n = 4, 8 < 16, so copying runs from the end to avoid overwriting unread
  // elements.
  if (static_cast<size_t>(reinterpret_cast<char*>(d) - reinterpret_cast<const char*>(s)) < n * sizeof(wchar_t)) {
    while (n--) d[n] = s[n];
  } else {
    for (; n; n--) *d++ = *s++;
  }
  return r;
}

extern "C" wchar_t* wmemset(wchar_t* d, wchar_t c, size_t n) noexcept {
  wchar_t* r = d;
  for (; n; n--) *d++ = c;
  return r;
}
