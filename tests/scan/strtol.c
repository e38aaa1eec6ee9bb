/* The integer conversions: value, end position and errno for each
 * function (bases, prefixes, signs, whitespace, overflow at each width
 * boundary), the wide forms, atoi and relatives, abs and div. */
#include <errno.h>
#include <inttypes.h>
#include <limits.h>
#include <stdlib.h>
#include <wchar.h>

#include "check.h"

/* Feeds a table of strings to the narrow and wide integer conversions and compares value, end
   offset and errno with the results stored in each row. A row carries separate signed and unsigned
   expectations, because the same text can overflow one kind and fit the other. After the table,
   main checks invalid bases, a null end pointer, non-ASCII wide input, the atoi family, absolute
   values and division. errno is cleared before each table conversion, since a successful one
   leaves the old value in place. */
struct icase {
  const char *s;
  int base;
  long long value;  /* strtol / strtoll */
  /* Offset from the start of the string, not from the first digit. It is 0 when no digit was
     found, even if blanks or a sign were passed over: "   " gives 0, while " -0x" gives 3. */
  int end, err;
  /* A minus sign negates modulo 2^64 and is no error in itself: "-18446744073709551615" gives 1
     with errno 0. Only a magnitude above ULLONG_MAX gives ERANGE. */
  unsigned long long uvalue; /* strtoul / strtoull */
  int uend, uerr;
};

/* The rows need a 64-bit long, as strtol and strtoll share one expected value. A prefix without a
   hex digit after it counts as a plain "0", so "0xg" ends at 1. Digits past an overflow are still
   consumed: the 26 nines before "x" end at 26. */
static const struct icase cases[] = {
  {"0", 0, 0, 1, 0, 0, 1, 0},
  {"0", 10, 0, 1, 0, 0, 1, 0},
  {"0x", 0, 0, 1, 0, 0, 1, 0},
  {"0x", 16, 0, 1, 0, 0, 1, 0},
  {"0X", 16, 0, 1, 0, 0, 1, 0},
  {"0xg", 0, 0, 1, 0, 0, 1, 0},
  {" -0x", 0, 0, 3, 0, 0, 3, 0},
  {"0x1F", 0, 31, 4, 0, 31, 4, 0},
  {"  -0x1F", 0, -31, 7, 0, -31ULL, 7, 0},
  {"0x1f", 16, 31, 4, 0, 31, 4, 0},
  {"1f", 16, 31, 2, 0, 31, 2, 0},
  {"0x10", 10, 0, 1, 0, 0, 1, 0},
  {"017", 0, 15, 3, 0, 15, 3, 0},
  {"018", 0, 1, 2, 0, 1, 2, 0},
  {"08", 0, 0, 1, 0, 0, 1, 0},
  {"017", 10, 17, 3, 0, 17, 3, 0},
  {"z", 36, 35, 1, 0, 35, 1, 0},
  {"Zz", 36, 35 * 36 + 35, 2, 0, 35 * 36 + 35, 2, 0},
  {"101", 2, 5, 3, 0, 5, 3, 0},
  {"777", 8, 511, 3, 0, 511, 3, 0},
  {"vv", 32, 1023, 2, 0, 1023, 2, 0},
  {"12", 3, 5, 2, 0, 5, 2, 0},
  {"", 10, 0, 0, 0, 0, 0, 0},
  {"   ", 10, 0, 0, 0, 0, 0, 0},
  {"+", 10, 0, 0, 0, 0, 0, 0},
  {"-", 0, 0, 0, 0, 0, 0, 0},
  {"+-1", 10, 0, 0, 0, 0, 0, 0},
  {"x", 16, 0, 0, 0, 0, 0, 0},
  {"\t\n\v\f\r 42z", 10, 42, 8, 0, 42, 8, 0},
  {"+7", 10, 7, 2, 0, 7, 2, 0},
  {"-1", 10, -1, 2, 0, ULLONG_MAX, 2, 0},
  {"9223372036854775807", 10, LLONG_MAX, 19, 0, 9223372036854775807ULL, 19, 0},
  {"9223372036854775808", 10, LLONG_MAX, 19, ERANGE, 9223372036854775808ULL, 19, 0},
  {"-9223372036854775808", 10, LLONG_MIN, 20, 0, 9223372036854775808ULL, 20, 0},
  {"-9223372036854775809", 10, LLONG_MIN, 20, ERANGE, 9223372036854775807ULL, 20, 0},
  {"18446744073709551615", 10, LLONG_MAX, 20, ERANGE, ULLONG_MAX, 20, 0},
  {"18446744073709551616", 10, LLONG_MAX, 20, ERANGE, ULLONG_MAX, 20, ERANGE},
  {"-18446744073709551615", 10, LLONG_MIN, 21, ERANGE, 1, 21, 0},
  {"-18446744073709551616", 10, LLONG_MIN, 21, ERANGE, ULLONG_MAX, 21, ERANGE},
  {"99999999999999999999999999x", 10, LLONG_MAX, 26, ERANGE, ULLONG_MAX, 26, ERANGE},
  {"-99999999999999999999999999", 10, LLONG_MIN, 27, ERANGE, ULLONG_MAX, 27, ERANGE},
  {"0x7fffffffffffffff", 0, LLONG_MAX, 18, 0, 0x7fffffffffffffffULL, 18, 0},
  {"0x8000000000000000", 0, LLONG_MAX, 18, ERANGE, 0x8000000000000000ULL, 18, 0},
  {"0xffffffffffffffff", 16, LLONG_MAX, 18, ERANGE, ULLONG_MAX, 18, 0},
  {"0x10000000000000000", 16, LLONG_MAX, 19, ERANGE, ULLONG_MAX, 19, ERANGE},
  {"1777777777777777777777", 8, LLONG_MAX, 22, ERANGE, ULLONG_MAX, 22, 0},
  {"2000000000000000000000", 8, LLONG_MAX, 22, ERANGE, ULLONG_MAX, 22, ERANGE},
  {"1111111111111111111111111111111111111111111111111111111111111111", 2, LLONG_MAX, 64, ERANGE, ULLONG_MAX, 64, 0},
  {"3w5e11264sgsf", 36, LLONG_MAX, 13, ERANGE, ULLONG_MAX, 13, 0},
  {"3w5e11264sgsg", 36, LLONG_MAX, 13, ERANGE, ULLONG_MAX, 13, ERANGE},
  {"2147483648", 10, 2147483648LL, 10, 0, 2147483648ULL, 10, 0},
  {"4294967296", 10, 4294967296LL, 10, 0, 4294967296ULL, 10, 0},
  {"429496729", 10, 429496729, 9, 0, 429496729, 9, 0},
};

int main(void) {
  for (unsigned i = 0; i < sizeof cases / sizeof *cases; i++) {
    const struct icase *c = &cases[i];
    char *end;
    const char *what[] = {"strtol", "strtoll", "strtoimax", "strtoul", "strtoull", "strtoumax"};
    for (int f = 0; f < 6; f++) {
      errno = 0;
      /* One unsigned type holds all six results. Signed ones convert modulo 2^64, as does the
         expected value below, so -31 still compares equal to -31. */
      unsigned long long v;
      switch (f) {
        case 0: v = (unsigned long long)strtol(c->s, &end, c->base); break;
        case 1: v = (unsigned long long)strtoll(c->s, &end, c->base); break;
        case 2: v = (unsigned long long)strtoimax(c->s, &end, c->base); break;
        case 3: v = strtoul(c->s, &end, c->base); break;
        case 4: v = strtoull(c->s, &end, c->base); break;
        default: v = strtoumax(c->s, &end, c->base); break;
      }
      /* Cases 0 to 2 are the signed functions and 3 to 5 the unsigned ones; the switch and the
         names in what must keep this order. */
      int u = f >= 3;
      unsigned long long want = u ? c->uvalue : (unsigned long long)c->value;
      int want_end = u ? c->uend : c->end, want_err = u ? c->uerr : c->err;
      /* Testing the three results together first means the notes naming the function, input and
         base are reached only on a mismatch. */
      if (v != want || end - c->s != want_end || errno != want_err) {
        CHECK_NOTE(what[f]); CHECK_NOTE("(\""); CHECK_NOTE(c->s); CHECK_NOTE("\", "); CHECK_NOTE_NUM(c->base);
        CHECK_NOTE("):\n");
        CHECK_HEX(v, want);
        CHECK_INT(end - c->s, want_end);
        CHECK_INT(errno, want_err);
      }
    }
    /* The wide forms agree, with the end counted in wide characters. */
    wchar_t w[64];
    int n = 0;
    while ((w[n] = (unsigned char)c->s[n])) n++;
    wchar_t *wend;
    errno = 0;
    long long wl = wcstoll(w, &wend, c->base);
    if (wl != c->value || wend - w != c->end || errno != c->err) {
      CHECK_NOTE("wcstoll(\""); CHECK_NOTE(c->s); CHECK_NOTE("\")\n");
      CHECK_INT(wl, c->value); CHECK_INT(wend - w, c->end); CHECK_INT(errno, c->err);
    }
    errno = 0;
    unsigned long long wu = wcstoull(w, &wend, c->base);
    if (wu != c->uvalue || wend - w != c->uend || errno != c->uerr) {
      CHECK_NOTE("wcstoull(\""); CHECK_NOTE(c->s); CHECK_NOTE("\")\n");
      CHECK_HEX(wu, c->uvalue); CHECK_INT(wend - w, c->uend); CHECK_INT(errno, c->uerr);
    }
  }

  /* Invalid bases: EINVAL, nothing consumed. */
  static const int bad_bases[] = {1, 37, -1, 100};
  for (int i = 0; i < 4; i++) {
    char *end;
    errno = 0;
    CHECK_INT(strtol("12", &end, bad_bases[i]), 0);
    CHECK_INT(errno, EINVAL);
    /* Equal string literals may or may not share an address, so an end that points at the
       character '1' is accepted as well. */
    CHECK(end == (char *)"12" || *end == '1');
  }
  /* A null end pointer is allowed; errno is left alone on success. */
  errno = 1234;
  /* Base 0 with a leading zero selects octal: 7 * 8 + 7 = 63. */
  CHECK_INT(strtol("077", NULL, 0), 63);
  CHECK_INT(errno, 1234);

  /* Wide whitespace and non-ASCII characters. */
  {
    /* 0x3000 is skipped as white space, and 0x663, a digit in another script, ends the number. The
       end offset of 5 counts both blanks, the sign and two digits. */
    const wchar_t s1[] = {0x3000, ' ', '-', '1', '2', 0x663, 0};
    wchar_t *end;
    CHECK_INT(wcstol(s1, &end, 10), -12);
    CHECK_INT(end - s1, 5);
    /* With no digits the end goes back to the very start, not to the place after the skipped
       blank. */
    const wchar_t s2[] = {0x3000, 'x', 0};
    CHECK_INT(wcstol(s2, &end, 10), 0);
    CHECK(end == s2);
    /* A long run of digits crosses the conversion buffer's refills. */
    wchar_t s3[200];
    /* The 150 zeros add nothing to the value but are all consumed. The leading zero makes base 0
       octal, so the result is 042 (34) and the end is 150 + 2. */
    for (int i = 0; i < 150; i++) s3[i] = '0';
    s3[150] = '4'; s3[151] = '2'; s3[152] = 'x'; s3[153] = 0;
    CHECK_INT(wcstoul(s3, &end, 0), 042);
    CHECK_INT(end - s3, 152);
    /* 0x100 would become 0 if cut down to a byte. It must count as a non-digit, which leaves only
       the "0" consumed. */
    const wchar_t s4[] = {'0', 'x', 0x100, 0};
    CHECK_INT(wcstol(s4, &end, 0), 0);
    CHECK_INT(end - s4, 1);
    CHECK_INT(wcstoimax(L"-0x10", &end, 16), -16);
    CHECK_INT(wcstoumax(L"0777", &end, 0), 0777);
  }

  /* atoi, atol, atoll: no errno, the most negative value reachable. */
  CHECK_INT(atoi("-2147483648"), INT_MIN);
  CHECK_INT(atoi("2147483647"), INT_MAX);
  CHECK_INT(atoi(" \t+12x"), 12);
  /* The base is fixed at 10, so conversion stops at the x; a leading zero does not select octal
     either, as the last check here shows. */
  CHECK_INT(atoi("0x10"), 0);
  /* No blank may stand between sign and digits. */
  CHECK_INT(atoi("- 1"), 0);
  CHECK_INT(atol("-9223372036854775808"), LONG_MIN);
  CHECK_INT(atoll("9223372036854775807"), LLONG_MAX);
  CHECK_INT(atoll("\n-077"), -77);

  /* abs and div. */
  CHECK_INT(abs(-5), 5);
  /* INT_MIN has no positive counterpart in int; the expected result is the same value again. */
  CHECK_INT(abs(INT_MIN), INT_MIN);
  CHECK_INT(labs(LONG_MIN + 1), LONG_MAX);
  CHECK_INT(llabs(-7LL), 7);
  CHECK_INT(imaxabs(-8), 8);
  div_t d = div(-7, 2);
  /* Division truncates toward zero and the remainder takes the sign of the dividend: -3 * 2 + -1 =
     -7. */
  CHECK_INT(d.quot, -3); CHECK_INT(d.rem, -1);
  ldiv_t ld = ldiv(7, -2);
  CHECK_INT(ld.quot, -3); CHECK_INT(ld.rem, 1);
  lldiv_t lld = lldiv(LLONG_MIN, 10);
  /* LLONG_MIN ends in the digit 8, hence the remainder of -8. */
  CHECK_INT(lld.quot, LLONG_MIN / 10); CHECK_INT(lld.rem, -8);
  imaxdiv_t id = imaxdiv(100, 7);
  CHECK_INT(id.quot, 14); CHECK_INT(id.rem, 2);
  return check_finish();
}
