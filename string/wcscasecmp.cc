// wcscasecmp and wcsncasecmp (folding through towlower), with _l forms.
#include <wchar.h>
#include <wctype.h>

// Skips equal elements and folds only differing pairs through towlower, so the result is the
// difference of the first pair that still differs in lower case. The locale arguments are ignored.
extern "C" int wcsncasecmp(const wchar_t* l, const wchar_t* r, size_t n) noexcept {
  for (; n; n--, l++, r++) {
    if (*l == *r) {
      if (!*l) return 0;
      continue;
    }
    wint_t a = towlower(static_cast<wint_t>(*l)), b = towlower(static_cast<wint_t>(*r));
    if (a != b) return static_cast<int>(a - b);
  }
  return 0;
}

extern "C" int wcscasecmp(const wchar_t* l, const wchar_t* r) noexcept {
  // The largest size_t serves as no limit: the terminator ends the loop first.
  return wcsncasecmp(l, r, static_cast<size_t>(-1));
}

extern "C" int wcscasecmp_l(const wchar_t* l, const wchar_t* r, locale_t) noexcept { return wcscasecmp(l, r); }

extern "C" int wcsncasecmp_l(const wchar_t* l, const wchar_t* r, size_t n, locale_t) noexcept {
  return wcsncasecmp(l, r, n);
}
