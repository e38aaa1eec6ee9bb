/* Wide classification, case mapping and column widths: the named cases,
 * the title-case letters, wctype/wctrans and whole-range consistency. */
#include <wchar.h>
#include <wctype.h>
#include "check.h"

/* Checks fixed tables of code points against the case mappings and column widths, then sweeps the
   code points below 0x32000 for contradictions between the class functions, and ends with spot
   checks on chosen characters. Each table row carries its input and its expected results, and the
   two loops over rows take their bounds from sizeof, so a new row needs no other edit. The sweep
   gives up at the first class conflict but carries on after a mapping conflict. The _l variants
   get a null locale and must answer like the plain functions. */
int main(void) {
  /* The mappings need not round trip: 0x130 goes down to 0x69, while 0x131 goes up to 0x49. WEOF
     and unmapped characters must come back unchanged. */
  static const struct { wint_t c, lower, upper; } cases[] = {
    {'A', 'a', 'A'}, {'z', 'z', 'Z'}, {'1', '1', '1'}, {0xe9, 0xe9, 0xc9}, {0xc9, 0xe9, 0xc9},
    {0x130, 0x69, 0x130}, {0x131, 0x131, 0x49}, {0xdf, 0xdf, 0x1e9e}, {0x1e9e, 0xdf, 0x1e9e},
    {0xff, 0xff, 0x178}, {0x178, 0xff, 0x178},
    /* Title case: the capital sits just below, the small letter just above. */
    {0x1c5, 0x1c6, 0x1c4}, {0x1c8, 0x1c9, 0x1c7}, {0x1cb, 0x1cc, 0x1ca}, {0x1f2, 0x1f3, 0x1f1},
    {0x1c4, 0x1c6, 0x1c4}, {0x1c6, 0x1c6, 0x1c4},
    {0x3a3, 0x3c3, 0x3a3}, {0x3c2, 0x3c2, 0x3a3}, {0x416, 0x436, 0x416}, {0x10d0, 0x10d0, 0x1c90},
    {0x2c00, 0x2c30, 0x2c00}, {0xff21, 0xff41, 0xff21}, {0x10400, 0x10428, 0x10400}, {0x10428, 0x10428, 0x10400},
    {0x1e921, 0x1e943, 0x1e921}, {0x20000, 0x20000, 0x20000}, {0x2a6d6, 0x2a6d6, 0x2a6d6},
    {0x10ffff, 0x10ffff, 0x10ffff}, {WEOF, WEOF, WEOF}, {0x4e00, 0x4e00, 0x4e00},
  };
  for (size_t i = 0; i < sizeof cases / sizeof *cases; i++) {
    CHECK_HEX(towlower(cases[i].c), cases[i].lower);
    CHECK_HEX(towupper(cases[i].c), cases[i].upper);
    CHECK_HEX(towlower_l(cases[i].c, 0), cases[i].lower);
    CHECK_HEX(towctrans(cases[i].c, wctrans("toupper")), cases[i].upper);
    CHECK_HEX(towctrans_l(cases[i].c, wctrans_l("tolower", 0), 0), cases[i].lower);
  }
  CHECK(wctrans("upper") == 0);
  /* A letter that maps up to itself is upper only, as 0x1c4 does. 0x1c5 differs from both of its
     mappings, so it belongs to both classes. */
  CHECK(iswupper(0x1c4) && !iswlower(0x1c4));
  CHECK(iswupper(0x1c5) && iswlower(0x1c5)); /* title case maps both ways */

  static const struct { wint_t c; int width; } widths[] = {
    {0, 0}, {7, -1}, {'a', 1}, {0x7f, -1}, {0x9f, -1}, {0xa0, 1}, {0xad, 1}, {0xe9, 1},
    {0x301, 0}, {0x200b, 0}, {0x4e00, 2}, {0xac00, 2}, {0x3000, 2}, {0x1f600, 2}, {0xff21, 2},
    {0xfffe, -1}, {0xffff, -1}, {0x1fffe, -1}, {0x20000, 2}, {0x3fffd, 2}, {0xe0001, 0}, {0xe0020, 0},
    {0xe0100, 0}, {0xe01ef, 1}, {0x10fffd, 1}, {0x1160, 0}, {0x0410, 1},
  };
  for (size_t i = 0; i < sizeof widths / sizeof *widths; i++) {
    int w = wcwidth((wchar_t)widths[i].c);
    /* The note names the code point, because the comparison below carries just the two widths. */
    if (w != widths[i].width) { CHECK_NOTE("wcwidth of "); CHECK_NOTE_NUM(widths[i].c); CHECK_NOTE("\n"); }
    CHECK_INT(w, widths[i].width);
  }
  /* The columns add up as 1 + 2 + 0 + 1 = 4. */
  CHECK_INT(wcswidth(L"a\x4e00\x301z", 10), 4);
  /* The limit counts characters, not columns: two characters already take three columns. */
  CHECK_INT(wcswidth(L"a\x4e00\x301z", 2), 3);
  CHECK_INT(wcswidth(L"ab\x7f", 10), -1);
  /* One unprintable character makes the whole width -1, unless the limit stops before it. */
  CHECK_INT(wcswidth(L"ab\x7f", 2), 2);
  CHECK_INT(wcswidth(L"", 5), 0);

  static const char *names[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph", "lower", "print", "punct", "space", "upper", "xdigit"};
  for (int i = 0; i < 12; i++) {
    /* The position in names fixes the expected number, so the order of the list matters. */
    CHECK_INT(wctype(names[i]), i + 1);
    CHECK_INT(wctype_l(names[i], 0), i + 1);
  }
  CHECK_INT(wctype("Alpha"), 0);
  CHECK_INT(wctype(""), 0);
  CHECK(!iswctype('a', 0));

  /* Whole range: iswctype agrees with the functions; classes hang together. */
  for (wint_t c = 0; c < 0x32000; c++) {
    int alpha = iswalpha(c), digit = iswdigit(c), punct = iswpunct(c), space = iswspace(c);
    int print = iswprint(c), graph = iswgraph(c), cntrl = iswcntrl(c), alnum = iswalnum(c);
    /* The values are compared directly, so agreeing on nonzero is not enough; iswalnum must return
       exactly 0 or 1. */
    if (iswctype(c, wctype("alpha")) != alpha || iswctype(c, wctype("punct")) != punct ||
        iswctype(c, wctype("print")) != print || iswctype(c, wctype("lower")) != iswlower(c) ||
        alnum != (alpha || digit) || (alpha && punct) || (graph && !print) || (graph && space) ||
        (print && cntrl) || (punct && !graph) || (alpha && !print) || iswalpha_l(c, 0) != alpha) {
      CHECK_NOTE("inconsistent classes at "); CHECK_NOTE_NUM(c); CHECK_NOTE("\n");
      CHECK(0);
      break;
    }
    /* Mapping toward a case lands on a letter of that case or stays. */
    wint_t u = towupper(c), l = towlower(c);
    /* For 'a', u is 'A' and maps back down, which is fine. A result that has no mapping back makes
       the pair suspect. */
    if ((u != c && towlower(u) == u && c != 0x131 && c != 0x17f && c != 0x345) ||
        (l != c && towupper(l) == l && c != 0x130 && c != 0x2126 && c != 0x212a && c != 0x212b)) {
      /* a few letters fold onto a pair that maps elsewhere; any other
         one-way mapping is a table error */
      if (towupper(towlower(u)) != u && towlower(towupper(l)) != l) {
        CHECK_NOTE("one-way case mapping at "); CHECK_NOTE_NUM(c); CHECK_NOTE("\n");
        CHECK(0);
      }
    }
  }
  CHECK(iswalpha('a') && iswalpha(0xe9) && iswalpha(0x4e00) && iswalpha(0x2a6d6) && !iswalpha(0x30000));
  CHECK(!iswalpha('1') && !iswalpha('_') && !iswalpha(0x301) && iswpunct(0x301));
  CHECK(iswpunct('!') && iswpunct(0xbf) && iswpunct(0x2014) && !iswpunct('a') && !iswpunct(' '));
  /* No-break spaces such as 0xa0 are not space, although 0xa0 is printable. */
  CHECK(iswspace(0x3000) && iswspace(0x2028) && iswspace(0x85) && !iswspace(0xa0) && !iswspace(0x2007) && !iswspace(0));
  CHECK(iswcntrl(0x85) && iswcntrl(0x2028) && iswcntrl(0xfffb) && !iswcntrl(0xfffc));
  /* 0x2028 is space and control at once, hence not printable; surrogates and values above 0x10ffff
     are not printable either. */
  CHECK(iswprint(0xa0) && !iswprint(0x2028) && iswprint(0x202a) && !iswprint(0xd800) && !iswprint(0xfffe) && iswprint(0x10fffd) && !iswprint(0x110000));
  CHECK(iswxdigit('F') && !iswxdigit('g') && iswblank('\t') && !iswblank('\n'));
  CHECK(!iswdigit(0x660) && iswalnum(0x660)); /* other scripts' digits count as alphabetic */
  return check_finish();
}
