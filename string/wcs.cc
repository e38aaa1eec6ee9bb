// Wide-string lengths, searches and comparisons.  wchar_t is a signed
// 32-bit type and elements compare as signed numbers.
#include <wchar.h>

// Walks wide strings one element at a time and builds the larger searches from the smaller ones:
// the span functions test set membership through wcschr, and wcspbrk and wcstok rest on the spans.
// Comparisons return exactly -1, 0 or 1, because a difference of two signed 32-bit elements could
// overflow. wcstok keeps its position in the caller's resume pointer, so separate scans do not
// disturb each other.
extern "C" size_t wcslen(const wchar_t* s) noexcept {
  const wchar_t* p = s;
  while (*p) p++;
  return static_cast<size_t>(p - s);
}

extern "C" size_t wcsnlen(const wchar_t* s, size_t n) noexcept {
  const wchar_t* z = wmemchr(s, 0, n);
  return z ? static_cast<size_t>(z - s) : n;
}

extern "C" wchar_t* wcschr(const wchar_t* s, wchar_t c) noexcept {
  for (;; s++) {
    // The match test comes before the terminator test, so searching for 0 returns the terminator's
    // address.
    if (*s == c) return const_cast<wchar_t*>(s);
    if (!*s) return nullptr;
  }
}

extern "C" wchar_t* wcsrchr(const wchar_t* s, wchar_t c) noexcept {
  const wchar_t* p = s + wcslen(s);
  for (;; p--) {
    if (*p == c) return const_cast<wchar_t*>(p);
    if (p == s) return nullptr;
  }
}

extern "C" int wcscmp(const wchar_t* l, const wchar_t* r) noexcept {
  for (; *l == *r && *l; l++, r++) {
  }
  return *l < *r ? -1 : *l > *r;
}

extern "C" int wcsncmp(const wchar_t* l, const wchar_t* r, size_t n) noexcept {
  for (; n && *l == *r && *l; n--, l++, r++) {
  }
  // When n runs out, l and r may already point past the arrays, so this must come before either is
  // read again.
  if (!n) return 0;
  return *l < *r ? -1 : *l > *r;
}

extern "C" int wmemcmp(const wchar_t* l, const wchar_t* r, size_t n) noexcept {
  for (; n && *l == *r; n--, l++, r++) {
  }
  if (!n) return 0;
  return *l < *r ? -1 : *l > *r;
}

extern "C" wchar_t* wmemchr(const wchar_t* s, wchar_t c, size_t n) noexcept {
  for (; n; n--, s++)
    if (*s == c) return const_cast<wchar_t*>(s);
  return nullptr;
}

extern "C" size_t wcsspn(const wchar_t* s, const wchar_t* accept) noexcept {
  // The loop tests *p first because wcschr would find the terminator of accept and count a 0 as a
  // member.
  const wchar_t* p = s;
  while (*p && wcschr(accept, *p)) p++;
  return static_cast<size_t>(p - s);
}

extern "C" size_t wcscspn(const wchar_t* s, const wchar_t* reject) noexcept {
  if (!reject[0]) return wcslen(s);
  if (!reject[1]) {
    const wchar_t* z = wcschr(s, reject[0]);
    return z ? static_cast<size_t>(z - s) : wcslen(s);
  }
  const wchar_t* p = s;
  while (*p && !wcschr(reject, *p)) p++;
  return static_cast<size_t>(p - s);
}

extern "C" wchar_t* wcspbrk(const wchar_t* s, const wchar_t* accept) noexcept {
  s += wcscspn(s, accept);
  return *s ? const_cast<wchar_t*>(s) : nullptr;
}

extern "C" wchar_t* wcstok(wchar_t* __restrict s, const wchar_t* __restrict delim,
                           wchar_t** __restrict resume) noexcept {
  // A null resume pointer marks a scan that has already used up its string.
  if (!s && !(s = *resume)) return nullptr;
  s += wcsspn(s, delim);
  if (!*s) {
    *resume = nullptr;
    return nullptr;
  }
  wchar_t* end = s + wcscspn(s, delim);
  if (*end) {
    *end = 0;
    *resume = end + 1;
  } else {
    *resume = nullptr;
  }
  return s;
}
