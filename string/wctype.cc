// Wide-character classification, case mapping, wctype and wctrans.
#include <string.h>
#include <wctype.h>

#include "string/unicode.h"

namespace {

using tarn::unicode::in_set;

// Classifies and maps wide characters by mixing range tests with bitmap and case table lookups.
// Case mapping is the base for iswlower and iswupper, and iswgraph combines the print and space
// tests. wctype and wctrans turn names into handles that iswctype and towctrans dispatch on. The
// _l forms ignore their locale, so results are the same in each one.
inline bool wide_space(wint_t c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case 11: case 12:
    case 0x85: case 0x2028: case 0x2029: case 0x205f: case 0x3000:
      return true;
    default:
      // The no-break spaces 0xa0, 0x2007 and 0x202f are left out, which is why the range has a gap
      // at 0x2007.
      return (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200a);
  }
}

inline bool wide_print(wint_t c) {
  // Rejects 0 to 0x1f and 0x7f to 0x9f in one test: 0x1f gives 32 and 0x7f gives 0, while a space
  // gives 33. 0xff would also give 0, so it is left to the next line.
  if (c < 255) return ((c + 1) & 0x7f) > 32;
  // The unsigned subtractions wrap for values below each range. What falls through is 0x2028,
  // 0x2029, the surrogates and everything from 0xfff9 up.
  if (c < 0x2028 || (c - 0x202a) < 0xd800 - 0x202a || (c - 0xe000) < 0xfff9 - 0xe000) return true;
  // Values below 0xfffc wrap and fail along with those above 0x10ffff; the mask then rejects the
  // last two code points of each plane, such as 0x1fffe and 0x1ffff.
  if (c - 0xfffc > 0x10ffff - 0xfffc || (c & 0xfffe) == 0xfffe) return false;
  return true;
}

// The values wctype gives, in the order of its names.
enum : wctype_t { w_alnum = 1, w_alpha, w_blank, w_cntrl, w_digit, w_graph, w_lower, w_print, w_punct, w_space, w_upper, w_xdigit };
// A name's position here, counted from 1, must equal its enum value, so a new class has to go at
// the same place in both lists.
constexpr char class_names[] = "alnum\0alpha\0blank\0cntrl\0digit\0graph\0lower\0print\0punct\0space\0upper\0xdigit";

// wctrans values point at these.
constexpr int trans_upper = 1, trans_lower = 2;

}  // namespace

extern "C" wint_t towlower(wint_t c) noexcept { return tarn::unicode::map_case(c, 0); }
extern "C" wint_t towupper(wint_t c) noexcept { return tarn::unicode::map_case(c, 1); }

extern "C" int iswalpha(wint_t c) noexcept {
  // The bitmap covers only code points below 0x20000; a larger c would index outside it.
  if (c < 0x20000) return in_set(tarn::unicode::alpha_bits, c);
  return c < 0x2fffe;
}
// Characters below '0' wrap to large unsigned values, so one comparison checks both ends.
extern "C" int iswdigit(wint_t c) noexcept { return c - '0' < 10; }
extern "C" int iswalnum(wint_t c) noexcept { return iswdigit(c) || iswalpha(c); }
// Setting bit 32 folds 'A' to 'F' onto 'a' to 'f': 'C' is 0x43 and becomes 0x63, giving 2.
extern "C" int iswxdigit(wint_t c) noexcept { return c - '0' < 10 || (c | 32) - 'a' < 6; }
extern "C" int iswblank(wint_t c) noexcept { return c == ' ' || c == '\t'; }
extern "C" int iswspace(wint_t c) noexcept { return c && wide_space(c); }
extern "C" int iswcntrl(wint_t c) noexcept {
  return c < 32 || (c - 0x7f) < 33 || (c - 0x2028) < 2 || (c - 0xfff9) < 3;
}
extern "C" int iswprint(wint_t c) noexcept { return wide_print(c); }
extern "C" int iswgraph(wint_t c) noexcept { return wide_print(c) && !iswspace(c); }
extern "C" int iswpunct(wint_t c) noexcept { return c < 0x20000 && in_set(tarn::unicode::punct_bits, c); }
// Case is judged by whether a mapping changes the character, so a title-case letter counts as both
// lower and upper, and a letter without a partner as neither.
extern "C" int iswlower(wint_t c) noexcept { return towupper(c) != c; }
extern "C" int iswupper(wint_t c) noexcept { return towlower(c) != c; }

extern "C" wctype_t wctype(const char* name) noexcept {
  const char* s = class_names;
  for (wctype_t i = 1; *s; i++, s += strlen(s) + 1)
    if (!strcmp(s, name)) return i;
  return 0;
}

extern "C" int iswctype(wint_t c, wctype_t t) noexcept {
  switch (t) {
    case w_alnum: return iswalnum(c);
    case w_alpha: return iswalpha(c);
    case w_blank: return iswblank(c);
    case w_cntrl: return iswcntrl(c);
    case w_digit: return iswdigit(c);
    case w_graph: return iswgraph(c);
    case w_lower: return iswlower(c);
    case w_print: return iswprint(c);
    case w_punct: return iswpunct(c);
    case w_space: return iswspace(c);
    case w_upper: return iswupper(c);
    case w_xdigit: return iswxdigit(c);
    default: return 0;
  }
}

extern "C" wctrans_t wctrans(const char* name) noexcept {
  // The handle is the address, not the value stored there; towctrans compares pointers and returns
  // c unchanged for any other handle, including null.
  if (!strcmp(name, "toupper")) return &trans_upper;
  if (!strcmp(name, "tolower")) return &trans_lower;
  return nullptr;
}

extern "C" wint_t towctrans(wint_t c, wctrans_t t) noexcept {
  if (t == &trans_upper) return towupper(c);
  if (t == &trans_lower) return towlower(c);
  return c;
}

#define TARN_WCTYPE_L(name)                                                  \
  extern "C" int name##_l(wint_t c, locale_t) noexcept { return name(c); }
TARN_WCTYPE_L(iswalnum)
TARN_WCTYPE_L(iswalpha)
TARN_WCTYPE_L(iswblank)
TARN_WCTYPE_L(iswcntrl)
TARN_WCTYPE_L(iswdigit)
TARN_WCTYPE_L(iswgraph)
TARN_WCTYPE_L(iswlower)
TARN_WCTYPE_L(iswprint)
TARN_WCTYPE_L(iswpunct)
TARN_WCTYPE_L(iswspace)
TARN_WCTYPE_L(iswupper)
TARN_WCTYPE_L(iswxdigit)
#undef TARN_WCTYPE_L

extern "C" int iswctype_l(wint_t c, wctype_t t, locale_t) noexcept { return iswctype(c, t); }
extern "C" wctype_t wctype_l(const char* name, locale_t) noexcept { return wctype(name); }
extern "C" wint_t towlower_l(wint_t c, locale_t) noexcept { return towlower(c); }
extern "C" wint_t towupper_l(wint_t c, locale_t) noexcept { return towupper(c); }
extern "C" wint_t towctrans_l(wint_t c, wctrans_t t, locale_t) noexcept { return towctrans(c, t); }
extern "C" wctrans_t wctrans_l(const char* name, locale_t) noexcept { return wctrans(name); }
