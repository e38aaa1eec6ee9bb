/* The printf engine: conversions and flags, the corner cases, the outputs
 * tarn fixes where the host differs, numbered arguments, the errors, and
 * the front-ends (snprintf, asprintf, dprintf, fprintf on streams). */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>
#include "check.h"
#include "util.h"

/* Formats values and compares both the text and the returned count with fixed expectations. Most
   checks go through EXPECT, which prints into the shared buffer got; the table-driven tests
   compare by hand, so that a failure can name the format or case, and add to check_failures
   themselves. Since each call overwrites got, a result has to be checked before the next one is
   printed. The stream tests use pipes and files instead, reading back what really went out. main()
   runs the groups in order and returns the value of check_finish(). */
static char got[4096];

/* snprintf() returns the length of the full output even when it had to cut it, so the second check
   catches truncation as well as a wrong count. want is expanded twice and should have no side
   effects. The underscore in n_ keeps it apart from arguments such as the &n passed in stores(),
   which would otherwise name the macro's own variable. */
#define EXPECT(want, ...) do { \
  int n_ = snprintf(got, sizeof got, __VA_ARGS__); \
  CHECK_STR(got, want); \
  CHECK_INT(n_, (long long)strlen(want)); \
} while (0)

/* Sets the rounding direction in both floating-point units, since on x86-64 long double arithmetic
   uses the x87 control word and double arithmetic uses MXCSR. mode indexes both tables without a
   check, so it must be one of the four constants declared below. */
static void set_rounding(int mode) {
  static const unsigned short x87[] = {0x037f, 0x077f, 0x0b7f, 0x0f7f};
  static const unsigned sse[] = {0x1f80, 0x3f80, 0x5f80, 0x7f80};
  __asm__ volatile("fldcw %0" : : "m"(x87[mode]));
  __asm__ volatile("ldmxcsr %0" : : "m"(sse[mode]));
}
/* The order matters: each constant is the index of its entry in the tables of set_rounding(). */
enum { NEAREST, DOWNWARD, UPWARD, TOWARD_ZERO };

static void integers(void) {
  /* Zero with precision 0 has no digits, so only the five columns of padding remain, and '#' adds
     no 0x to a zero. */
  EXPECT("     |ff   |0|0", "%5.0d|%-5x|%#o|%#x", 0, 255, 0, 0);
  EXPECT("-42|+42| 42|-0042|42   |007", "%d|%+d|% d|%05d|%-5d|%.3d", -42, 42, 42, -42, 42, 7);
  EXPECT("abc|ABC|0xabc|0XABC|10|010|4000000000", "%x|%X|%#x|%#X|%o|%#o|%u", 0xabc, 0xabc, 0xabc, 0xabc, 8, 8, 4000000000u);
  EXPECT("-9223372036854775808 18446744073709551615", "%lld %llu", LLONG_MIN, ULLONG_MAX);
  /* The length modifiers cut the int argument down to the narrow type: 300 - 256 is 44, 70000 -
     65536 is 4464, and 255 as a signed char is -1. */
  EXPECT("44 4464 -1 65535 255 -128", "%hhd %hd %hhd %hu %hhu %hhd", 300, 70000, 255, -1, -1, 128);
  EXPECT("123 -5 7fffffffffffffff -3", "%zu %jd %lx %td", (size_t)123, (intmax_t)-5, LONG_MAX, (ptrdiff_t)-3);
  /* Zero with precision 0 prints no digits, but the alternate octal form
   * keeps its 0. */
  EXPECT("||0|   |0", "%.0d|%.0x|%#.0o|%3.0u|%#.0x0", 0, 0, 0, 0u, 0);
  /* A precision cancels the zero flag; '-' beats '0'; '+' beats ' '. */
  EXPECT("   007|7     |+7|  0x7", "%06.3d|%-06d|%+ d|%#5x", 7, 7, 7, 7);
  /* The sign or 0x counts towards the width and comes before the padding zeros: 0x plus four
     digits fill the 6 columns. */
  EXPECT("0x0007|-00007", "%#06x|%06d", 7, -7);
  EXPECT("1234567", "%'d", 1234567);   /* grouping accepted, ignored */
}

static void strings_and_chars(void) {
  /* A precision also cuts the text printed for a null pointer, so "%.2s" gives "(n". */
  EXPECT("hello|he|        hi|hi        |(null)|(n", "%s|%.2s|%10s|%-10s|%s|%.2s", "hello", "hello", "hi", "hi",
         (char *)NULL, (char *)NULL);
  EXPECT("x|    y|z   |%", "%c|%5c|%-4c|%%", 'x', 'y', 'z');
  EXPECT("a%b%%c", "a%%b%%%%c");
  /* %m takes no argument but prints the message for the current errno, so errno must be set right
     before the call. */
  errno = ENOENT;
  EXPECT("No such file or directory|No such", "%m|%.7m");
  /* Wide characters in the C locale: ASCII and the byte range. */
  EXPECT("w|wide|wi|  ab|\x85", "%lc|%ls|%.2ls|%4ls|%lc", (wint_t)L'w', L"wide", L"wide", L"ab", (wint_t)0xDF85);
  errno = 0;
  /* U+263A has no single-byte form in the C locale, so the conversion fails and the whole call
     returns -1. */
  CHECK_INT(snprintf(got, sizeof got, "%ls", L"\x263a"), -1);
  CHECK_INT(errno, EILSEQ);
}

static void pointers(void) {
  /* tarn's form: "0x" and the significant digits; null is "0" (the host
   * prints "(nil)"). */
  EXPECT("0|0x1234|  0x1234|0x1234  ", "%p|%p|%8p|%-8p", (void *)0, (void *)0x1234, (void *)0x1234, (void *)0x1234);
  /* With a precision of 3 the expected text still has sixteen digits, twelve zeros and then 1234. */
  EXPECT("0x0000000000001234", "%.3p", (void *)0x1234);
}

static void stores(void) {
  int n = -1;
  signed char hh = -1;
  short h = -1;
  long l = -1;
  size_t z = 0;
  long long ll = -1;
  intmax_t j = -1;
  /* Each store sees the characters produced so far: 3 after "abc", 5 after "de", 6 after "f", 7
     after "g" for both %zn and %ln, and 8 after "h" for the last two. The variables start at
     values that differ from these, so a skipped store shows. */
  EXPECT("abcdefgh", "abc%nde%hhnf%hng%zn%lnh%lln%jn", &n, &hh, &h, &z, &l, &ll, &j);
  CHECK_INT(n, 3);
  CHECK_INT(hh, 5);
  CHECK_INT(h, 6);
  CHECK_INT(z, 7);
  CHECK_INT(l, 7);
  CHECK_INT(ll, 8);
  CHECK_INT(j, 8);
  /* %hhn of a count above 127 wraps. */
  char pad300[301];
  memset(pad300, 'x', 300);
  pad300[300] = 0;
  snprintf(got, sizeof got, "%s%hhn", pad300, &hh);
  CHECK_INT(hh, 300 - 256);
}

static void numbered(void) {
  EXPECT("b a", "%2$s %1$s", "a", "b");
  /* "%3$*2$d" prints argument 3 in the width held by argument 2, so 7 is set in 6 columns, while
     argument 1 is used twice. */
  EXPECT("x=5 y=     7 x=5", "x=%1$d y=%3$*2$d x=%1$d", 5, 6, 7);
  EXPECT("3.5 c", "%2$.1f %1$c", 'c', 3.5);
  /* Rejected here are a gap (argument 2 is never given a type, so argument 3 cannot be located),
     numbered and plain arguments in one format, the number 0, and a number on %m, which takes no
     argument. */
  const char *bad[] = {"%1$s %3$s", "%1$s %s", "%s %1$s", "%1$*d", "%0$d", "%1$m", "%1$.*d"};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    /* The old contents make the got[0] test meaningful: a failing call must still leave an empty
       string behind. */
    strcpy(got, "untouched");
    errno = 0;
    int r = snprintf(got, sizeof got, bad[i], "a", "b", "c");
    if (r != -1 || errno != EINVAL || got[0]) {
      CHECK_NOTE("numbered format accepted: ");
      CHECK_NOTE(bad[i]);
      CHECK_NOTE("\n");
      check_failures++;
    }
  }
  /* The ninth argument is printed first, so the types of all nine have to be known before it can
     be fetched. */
  EXPECT("9 1 2 3 4 5 6 7 8", "%9$d %1$d %2$d %3$d %4$d %5$d %6$d %7$d %8$d", 1, 2, 3, 4, 5, 6, 7, 8, 9);
}

static void errors(void) {
  /* An invalid conversion anywhere: -1, EINVAL, nothing written. */
  const char *bad[] = {"%y", "ok %d then %y", "%hhs", "%Ld", "%lld %", "%ll", "%w"};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    int p[2];
    pipe(p);
    FILE *f = fdopen(p[1], "w");
    errno = 0;
    int r = fprintf(f, bad[i], 1, 2);
    /* Saved at once, because fflush() and drain_fd() may change errno. The flush then pushes out
       anything the failed call left in the buffer, so that n shows it. */
    int e = errno;
    fflush(f);
    char buf[32];
    long n = drain_fd(p[0], buf, sizeof buf);
    if (r != -1 || e != EINVAL || n != 0) {
      CHECK_NOTE("invalid format: ");
      CHECK_NOTE(bad[i]);
      CHECK_NOTE("\n");
      check_failures++;
    }
    /* This closes p[1] too; only the read end is left to close by hand. */
    fclose(f);
    close(p[0]);
  }
  /* Widths and precisions beyond INT_MAX, and a width of INT_MIN. */
  errno = 0;
  /* 2147483648 is INT_MAX + 1, the first value that does not fit. */
  CHECK_INT(snprintf(got, sizeof got, "%2147483648d", 1), -1);
  CHECK_INT(errno, EOVERFLOW);
  errno = 0;
  CHECK_INT(snprintf(got, sizeof got, "%.2147483648d", 1), -1);
  CHECK_INT(errno, EOVERFLOW);
  errno = 0;
  /* A negative width means left alignment in its absolute value, and the absolute value of INT_MIN
     does not fit an int. */
  CHECK_INT(snprintf(got, sizeof got, "%*d", INT_MIN, 1), -1);
  CHECK_INT(errno, EOVERFLOW);
  /* INT_MIN as a precision is just absent. */
  EXPECT("12", "%.*d", INT_MIN, 12);
  EXPECT("12   ", "%*d", -5, 12);
  /* Output beyond INT_MAX. */
  errno = 0;
  /* INT_MAX - 5 and 10 columns add up to INT_MAX + 5. With a null buffer of size 0 nothing is
     stored, so these huge outputs need no memory here. The next two checks mark the exact border:
     INT_MAX characters are allowed, one more is not. */
  CHECK_INT(snprintf(NULL, 0, "%*d%*d", INT_MAX - 5, 1, 10, 2), -1);
  CHECK_INT(errno, EOVERFLOW);
  CHECK_INT(snprintf(NULL, 0, "%*d", INT_MAX, 1), INT_MAX);
  errno = 0;
  CHECK_INT(snprintf(NULL, 0, "x%*d", INT_MAX, 1), -1);
  CHECK_INT(errno, EOVERFLOW);
}

static void floats(void) {
  EXPECT("1.500000|1.500000e+00|1.5|0x1p+0|0x1.0p+0", "%f|%e|%g|%a|%.1a", 1.5, 1.5, 1.5, 1.0, 1.0);
  EXPECT("inf|-INF|nan|-nan|INF|  inf|inf  |+inf", "%f|%F|%e|%g|%E|%5f|%-5g|%+f", 1.0 / 0.0, -1.0 / 0.0,
         __builtin_nan(""), -__builtin_nan(""), 1.0 / 0.0, 1.0 / 0.0, 1.0 / 0.0, 1.0 / 0.0);
  /* The zero flag does not apply to infinity, which is padded with spaces, and negative zero keeps
     its sign. */
  EXPECT("  inf|-0.000000|-0", "%05f|%f|%g", 1.0 / 0.0, -0.0, -0.0);
  /* %g with its default precision of 6 uses the exponent form when the decimal exponent is below
     -4 or at least 6. 100000 has exponent 5 and stays plain while 1000000 has 6; 0.0001 has -4 and
     stays plain while 0.00001 has -5. */
  EXPECT("100000|1e+06|0.0001|1.00000|1e-05|0.00012", "%g|%g|%g|%#g|%g|%g", 100000.0, 1000000.0, 0.0001, 1.0,
         0.00001, 0.00012);
  /* The trailing-zero rule of %g counts from the right places. */
  EXPECT("1.2e-05|1.2e+10|1.5e+300|123456|1.23457e+06", "%g|%g|%g|%g|%g", 1.2e-5, 1.2e10, 1.5e300, 123456.0,
         1234567.0);
  /* A value rounding up into the next decade keeps all its digits with
   * '#' (the host drops them). */
  EXPECT("1.00000e+06|1.0000E+05|1.e+01", "%#g|%#.5G|%#.1g", 999999.5, 99999.5, 9.5);
  EXPECT("1.000e+300|0.00000000000000000000", "%.3e|%.20f", 1e300, 1e-300);
  EXPECT(" 3.14|2.718e+00|+0.00012|-003.500", "%5.2f|%-8.3e|%+.2g|%08.3f", 3.14159, 2.71828, 0.000123, -3.5);
  /* The double nearest to 0.1 has exactly 55 decimals, so every digit here is significant. */
  EXPECT("0.1000000000000000055511151231257827021181583404541015625", "%.55f", 0.1);
  EXPECT("4.9406564584124654e-324|2.2250738585072014e-308", "%.17g|%.17g", 5e-324, 2.2250738585072014e-308);
  EXPECT("179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.000000",
         "%f", 1.7976931348623157e308);
  /* %.1000f of 2^-1000 is exact to its last digit: 301 zeros after the
   * point, then 699 significant digits ending in 5. */
  snprintf(got, sizeof got, "%.1000f", 0x1p-1000);
  CHECK_INT(strlen(got), 1002);
  CHECK_INT(strspn(got + 2, "0"), 301);
  CHECK(strncmp(got + 303, "93326361850321887899008954472381", 32) == 0);
  CHECK_INT(got[1001], '5');
  snprintf(got, sizeof got, "%.1100f", 0x1p-1000);
  /* The 1000 exact decimals end at index 1001, so the 100 extra places asked for must all be
     zeros. */
  CHECK_INT(strspn(got + 1002, "0"), 100);
  /* Huge widths. */
  int n = snprintf(got, 10, "%3000.2f", 1.0);
  /* The count is that of the full output, though only nine spaces and the terminator fit in the 10
     bytes. */
  CHECK_INT(n, 3000);
  CHECK_STR(got, "         ");
  /* Long double. */
  EXPECT("0.333333333333333333342|1.18973e+4932|3.6452e-4951", "%.21Lf|%Lg|%.5Lg", 1.0L / 3, 1.18973149535723176502e+4932L, 0x1p-16445L);
  snprintf(got, sizeof got, "%Lf", 1.18973149535723176502e+4932L);
  /* 4933 integer digits, the point and six decimals make 4940 characters, more than got can hold,
     so the stored length is 4095. The comparison after it covers the first 20 digits only. */
  CHECK_INT(strlen(got), 4933 + 7 > (int)sizeof got - 1 ? (int)sizeof got - 1 : 4933 + 7);
  CHECK(strncmp(got, "118973149535723176502126385303097020516906332229462420044032373389173700552297072261641029033652888285354569780749557731442744315367028843419812557385374367867359320070697326320191591828296152436552951064679108661431179063216977883889613478656060039914875343321145491116008867984515486651285234014977303760000912547939396622315138362241783854274391783813871780588948754057516822634765923557697480511372564902088485522249479139937758502601177354918009979622602685950855888360815984690023564513234659447638493985927645628457966177293040780660922910271504608538808795932778162298682754783076808004015069494230341172895777710033571401055977524212405734700738625166011082837911962300846927720096515350020847447079244384854591288672300061908512647211195136146752763351956292759795725027800298079590419313960302147099703527646744553092202267965628099149823208332964124103850923918473478612192169721054348428704835340811304257300221642134891734717423480071488075100206439051723424765600472176809648610799494341570347632064355862420744350442438056613601760883747816538902780957697597728686007148702828795556714140463261583262360276289631617397848425448686060994827086796804807870251185893083854658422304090880599629459458620190376604844679092600222541053077590106576067134720012584640695703025713896098375799892695455305236856075868317922311363951946885088077187210470520395758748001314313144425494391994017575316933939236688185618912993172910425292123683515992232205099800167710278403536014082929639811512287776813570604578934353545169653956125404884644716978689321167108722908808277835051822885764606221873970285165508372099234948333443522898475123275372663606621390431126530958813", 20) == 0);
}

static void rounding_modes(void) {
  /* Exact halves show the tie rule: 2.5 gives 2 to nearest (the even neighbour) and 3 upward.
     Directed modes follow the sign, so -2.5 upward is -2. The double 0.1 lies slightly above a
     tenth, so its 17th decimal is 1 upward and 0 downward, while 1.0 is exact and must not move. */
  static const struct { int mode; double v; const char *fmt, *want; } cases[] = {
    {NEAREST, 0.5, "%.0f", "0"},      {NEAREST, 1.5, "%.0f", "2"},      {NEAREST, 2.5, "%.0f", "2"},
    {NEAREST, -2.5, "%.0f", "-2"},    {UPWARD, 0.5, "%.0f", "1"},       {UPWARD, 1.5, "%.0f", "2"},
    {UPWARD, 2.5, "%.0f", "3"},       {UPWARD, -2.5, "%.0f", "-2"},     {DOWNWARD, 0.5, "%.0f", "0"},
    {DOWNWARD, 2.5, "%.0f", "2"},     {DOWNWARD, -0.5, "%.0f", "-1"},   {TOWARD_ZERO, 2.5, "%.0f", "2"},
    {TOWARD_ZERO, -2.5, "%.0f", "-2"}, {TOWARD_ZERO, 1.99, "%.1f", "1.9"}, {UPWARD, 1.01, "%.1f", "1.1"},
    {UPWARD, 0.1, "%.17f", "0.10000000000000001"}, {DOWNWARD, 0.1, "%.17f", "0.10000000000000000"},
    {UPWARD, 1.0, "%.3e", "1.000e+00"},  {UPWARD, 1.0000001, "%.3e", "1.001e+00"},
    {NEAREST, 1.5, "%.0a", "0x2p+0"}, {DOWNWARD, 1.5, "%.0a", "0x1p+0"},  {UPWARD, 0x1.01p0, "%.1a", "0x1.1p+0"},
    {DOWNWARD, -0x1.01p0, "%.1a", "-0x1.1p+0"}, {NEAREST, 0.25, "%.1f", "0.2"}, {UPWARD, 0.25, "%.1f", "0.3"},
  };
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    set_rounding(cases[i].mode);
    snprintf(got, sizeof got, cases[i].fmt, cases[i].v);
    /* Back to nearest before anything else runs, since the later tests expect the default
       rounding. */
    set_rounding(NEAREST);
    if (strcmp(got, cases[i].want) != 0) {
      CHECK_NOTE("rounding case ");
      CHECK_NOTE_NUM(i);
      CHECK_NOTE(": got ");
      CHECK_NOTE(got);
      CHECK_NOTE(", expected ");
      CHECK_NOTE(cases[i].want);
      CHECK_NOTE("\n");
      check_failures++;
    }
  }
}

static void hex_floats(void) {
  /* Subnormal doubles are normalised (the host prints 0x0.0000000000001p-1022). */
  EXPECT("0x1p-1074|0x1.8p-1073|0x1p-1022", "%a|%a|%a", 5e-324, 1.5e-323, 2.2250738585072014e-308);
  /* Long double: the leading digit is 1 as well. */
  EXPECT("0x1p+0|0x1.8p+1|0x1.fffffffffffffffep+16383|0x1p-16445", "%La|%La|%La|%La", 1.0L, 3.0L, 1.18973149535723176502e+4932L,
         0x1p-16445L);
  /* A long double third has sixteen hexadecimal digits after the point, fifteen 5s and a final 6.
     Precision 15 drops the 6, which is under half of a place, so the 5s stay. */
  snprintf(got, sizeof got, "%.15La", 1.0L / 3);
  CHECK_STR(got, "0x1.555555555555555p-2");
  /* '#' keeps the point even with no digits after it, and zero is the one value here whose leading
     digit is 0. */
  EXPECT("0X1.8P+1|  0x1p+0|0x1.000p+0|-0x1p-2|0x0p+0|0x1.p+0", "%A|%8a|%.3a|%a|%a|%#a", 3.0, 1.0, 1.0, -0.25, 0.0, 1.0);
}

static void front_ends(void) {
  char b[8];
  memset(b, '#', sizeof b);
  /* Size 4 leaves room for three characters and the terminator, yet the result is the full length,
     6. */
  CHECK_INT(snprintf(b, 4, "abcdef"), 6);
  CHECK_STR(b, "abc");
  CHECK_INT(snprintf(NULL, 0, "%d", 12345), 5);
  b[0] = 'q';
  /* With size 0 not even a terminator may be written, so the 'q' survives; with size 1 the
     terminator is all that fits. */
  CHECK_INT(snprintf(b, 0, "xyz"), 3);
  CHECK_INT(b[0], 'q');
  CHECK_INT(snprintf(b, 1, "xyz"), 3);
  CHECK_INT(b[0], 0);
  CHECK_INT(sprintf(got, "%s-%d", "a", 1), 3);
  CHECK_STR(got, "a-1");

  char *p = NULL;
  /* 2.25 lies exactly between 2.2 and 2.3 and goes to the even digit. The string is allocated by
     asprintf() and freed by the caller. */
  CHECK_INT(asprintf(&p, "%s %05.1f %x", "alloc", 2.25, 255), 14);
  CHECK_STR(p, "alloc 002.2 ff");
  free(p);

  int pp[2];
  pipe(pp);
  CHECK_INT(dprintf(pp[1], "fd %d%c", 7, '\n'), 5);
  drain_fd(pp[0], got, sizeof got);
  CHECK_STR(got, "fd 7\n");

  /* fprintf onto an unbuffered stream goes out in one piece per call. */
  FILE *f = fdopen(pp[1], "w");
  setvbuf(f, NULL, _IONBF, 0);
  CHECK_INT(fprintf(f, "%s|%d|%.3f", "unbuffered", 42, 1.0), 19);
  CHECK_INT(drain_fd(pp[0], got, sizeof got), 19);
  CHECK_STR(got, "unbuffered|42|1.000");
  /* A long output through the 80-byte stack buffer. */
  CHECK_INT(fprintf(f, "%300d", 1), 300);
  CHECK_INT(drain_fd(pp[0], got, sizeof got), 300);
  /* An error indicator left from before does not fail this call, and
   * stays set. */
  __fseterr(f);
  CHECK_INT(fprintf(f, "ok"), 2);
  CHECK(ferror(f));
  fclose(f);
  close(pp[0]);

  /* A write error of this call: -1, what the kernel took stays written. */
  f = fopen("/dev/full", "w");
  /* Skipped where the device cannot be opened. */
  if (f) {
    setvbuf(f, NULL, _IONBF, 0);
    CHECK_INT(fprintf(f, "x%d", 1), -1);
    CHECK(ferror(f));
    fclose(f);
  }
  /* Buffered file output. */
  f = fopen("pf.txt", "w");
  for (int i = 0; i < 1000; i++) fprintf(f, "%d:%s;", i, i % 2 ? "odd" : "even");
  fclose(f);
  static char all[20000];
  long n = slurp("pf.txt", all, sizeof all);
  /* The sum is 2890 digits, 2000 separators and 3500 letters, 8390 bytes in total, well within the
     20000 of all. */
  CHECK_INT(n, (10 + 90 * 2 + 900 * 3) + 2000 + 500 * 4 + 500 * 3);   /* digits, ":;", names */
  CHECK(strncmp(all, "0:even;1:odd;2:even;", 20) == 0);
  /* Reading-only stream: -1. */
  f = fopen("pf.txt", "r");
  CHECK_INT(fprintf(f, "no"), -1);
  fclose(f);
}

int main(void) {
  integers();
  strings_and_chars();
  pointers();
  stores();
  numbered();
  errors();
  floats();
  rounding_modes();
  hex_floats();
  front_ends();
  return check_finish();
}
