/* regcomp/regexec: tables of patterns and subjects with the expected
 * whole match and submatch offsets, compile errors, regerror and the
 * execution flags. */
#include <locale.h>
#include <regex.h>
#include <string.h>

#include "../check.h"

/* Runs tables of patterns through regcomp and regexec and compares the offsets, written out as
   text, with the expected string in each row. Separate tables hold patterns that must not compile
   and rows whose result depends on the locale. Further tests cover regerror, re_nsub, REG_NOSUB
   and the entries left after a failed match. The locale tests run last because they switch
   LC_CTYPE, while the main table runs in the C locale in which a program starts. */
#define B 0
#define E REG_EXTENDED
#define I REG_ICASE
#define N REG_NEWLINE

/* One row: pattern is compiled with cflags and run on subject with eflags. The first pair in
   expect is the whole match and the others are the groups in order. A group that took no part is
   written "-1,-1", so "(a)|b" on "b" gives "0,1 -1,-1". */
struct match_case {
  int cflags, eflags;
  const char *pattern, *subject;
  const char *expect; /* "so,eo so,eo ..." or NULL for no match */
};

/* Leftmost-longest whole matches and POSIX subexpression rules. */
static const struct match_case cases[] = {
  {E, 0, "(a|ab)(c|bcd)(d*)", "abcd", "0,4 0,2 2,3 3,4"},
  {E, 0, "(wee|week)(knights|night)", "weeknights", "0,10 0,3 3,10"},
  {E, 0, "a*", "b", "0,0"},
  {E, 0, "a*(a*)", "aa", "0,2 2,2"},
  {E, 0, "(a*)(a*)", "aa", "0,2 0,2 2,2"},
  {E, 0, "(a*)*", "b", "0,0 0,0"},
  {E, 0, "(a*)*", "aa", "0,2 0,2"},
  {E, 0, "(a*)+", "b", "0,0 0,0"},
  {E, 0, "(a|ab|b)*", "abab", "0,4 2,4"},
  {E, 0, "(a|b)*c", "abac", "0,4 2,3"},
  {E, 0, "((a)|b)*", "ab", "0,2 1,2 -1,-1"},
  {E, 0, "((a)|b)*", "ba", "0,2 1,2 1,2"},
  {E, 0, "(.*)(.*)", "abc", "0,3 0,3 3,3"},
  {E, 0, "(a)|b", "b", "0,1 -1,-1"},
  {E, 0, "x(^|$)", "x", "0,1 1,1"},
  {E, 0, "()", "x", "0,0 0,0"},
  {E, 0, "a|b|", "c", "0,0"},
  {E, 0, "a+b+", "xaabbb", "1,6"},
  {E, 0, "a{2,3}", "a", NULL},
  {E, 0, "a{2,3}", "aaaa", "0,3"},
  {B, 0, "a\\{2,3\\}", "aa", "0,2"},
  {B, 0, "a\\{2,3\\}", "a", NULL},
  {E, 0, "a{3,}", "aaaaa", "0,5"},
  {E, 0, "a{0}b", "ab", "1,2"},
  {E, 0, "(a){0}b", "ab", "1,2 -1,-1"},
  {E, 0, "(ab){2}", "ababab", "0,4 2,4"},
  {E, 0, "(a|b){2,3}", "abab", "0,3 2,3"},
  {E, 0, "(a?){3}a{3}", "aaa", "0,3 0,0"},
  {E, 0, "a?b?c", "c", "0,1"},
  {E, 0, "a**", "aa", "0,2"},
  {E, 0, "a+?", "aa", "0,2"},
  /* Classic cases of the POSIX subexpression rules. */
  {E, 0, "(a*)+", "-", "0,0 0,0"},
  {E, 0, "(a*|b)*", "-", "0,0 0,0"},
  {E, 0, "(a+|b)*", "ab", "0,2 1,2"},
  {E, 0, "(a+|b)+", "ab", "0,2 1,2"},
  {E, 0, "(a+|b)?", "ab", "0,1 0,1"},
  {E, 0, "(^)*", "-", "0,0 0,0"},
  {E, 0, "([abc])*d", "abbbcd", "0,6 4,5"},
  {E, 0, "([abc])*bcd", "abcd", "0,4 0,1"},
  {E, 0, "(a|b|c|d|e)f", "ef", "0,2 0,1"},
  {E, 0, "((a*|b))*", "-", "0,0 0,0 0,0"},
  {E, 0, "(ab|ab*)bc", "abc", "0,3 0,1"},
  {E, 0, "a([bc]*)c*", "abc", "0,3 1,3"},
  {E, 0, "a([bc]*)(c*d)", "abcd", "0,4 1,3 3,4"},
  {E, 0, "a([bc]+)(c*d)", "abcd", "0,4 1,3 3,4"},
  {E, 0, "a([bc]*)(c+d)", "abcd", "0,4 1,2 2,4"},
  {E, 0, "(ab|a)b*c", "abc", "0,3 0,2"},
  {E, 0, "((a)(b)c)(d)", "abcd", "0,4 0,3 0,1 1,2 3,4"},
  {E, 0, "^a(bc+|b[eh])g|.h$", "abh", "1,3 -1,-1"},
  {E, 0, "(bc+d$|ef*g.|h?i(j|k))", "effgz", "0,5 0,5 -1,-1"},
  {E, 0, "(bc+d$|ef*g.|h?i(j|k))", "ij", "0,2 0,2 1,2"},
  {E, 0, "(bc+d$|ef*g.|h?i(j|k))", "reffgz", "1,6 1,6 -1,-1"},
  {E, 0, "(.*)c(.*)", "abcde", "0,5 0,2 3,5"},
  {B, 0, "\\(....\\).*\\1", "beriberi", "0,8 0,4"},
  {E, 0, "M[ou]'?am+[ae]r .*([AEae]l[- ])?[GKQ]h?[aeu]+([dtz][dhz]?)+af[iy]", "Muammar Qaddafi", "0,15 -1,-1 10,12"},
  {E, 0, "(a*)*", "a", "0,1 0,1"},
  {E, 0, "(a*)*", "x", "0,0 0,0"},
  {E, 0, "(a*)*", "aaaaaa", "0,6 0,6"},
  {E, 0, "(a*)+", "a", "0,1 0,1"},
  {E, 0, "(a+)*", "x", "0,0 -1,-1"},
  {E, 0, "(a+)*", "aaaaaa", "0,6 0,6"},
  {E, 0, "([a]*)*", "a", "0,1 0,1"},
  {E, 0, "(a*)*(x)", "x", "0,1 0,0 0,1"},
  {E, 0, "(a*)*(x)", "ax", "0,2 0,1 1,2"},
  {E, 0, "(a*)+(x)", "x", "0,1 0,0 0,1"},
  {E, 0, "(a*){2}(x)", "x", "0,1 0,0 0,1"},
  {E, 0, "(a*){2}(x)", "ax", "0,2 1,1 1,2"},
  {E, 0, "(ab|a)(c|bcd)(d*)", "abcd", "0,4 0,2 2,3 3,4"},
  {E, 0, "(a*)(b|abc)(c*)", "abc", "0,3 0,1 1,2 2,3"},
  {E, 0, "(a|ab)(bcd|c)(d*)", "abcd", "0,4 0,2 2,3 3,4"},
  {E, 0, "((a)|b)+", "ab", "0,2 1,2 -1,-1"},
  {E, 0, "(a|ab)(c|bcd)", "abcd", "0,4 0,1 1,4"},
  {E, 0, "(.?)(b)", "ab", "0,2 0,1 1,2"},
  {E, 0, "(a*)(a|aa)", "aaaa", "0,4 0,3 3,4"},
  {E, 0, "(a|aa)*(a|aa)", "aaaa", "0,4 2,3 3,4"},
  {E, 0, "(aa|a)*(a|aa)", "aaaa", "0,4 2,3 3,4"},
  {E, 0, "(a|b)*c|(a|ab)*c", "abc", "0,3 1,2 -1,-1"},
  {E, 0, "(.a|.b).*|.*(.a|.b)", "xa", "0,2 0,2 -1,-1"},
  /* Back references (basic syntax only; in extended syntax \1 is "1"). */
  {B, 0, "\\(a\\)\\1", "aa", "0,2 0,1"},
  {B, 0, "\\(a*\\)b\\1", "xaabaa", "1,6 1,3"},
  {B, 0, "\\(a*\\)b\\1", "aaba", "1,4 1,2"},
  {B, 0, "\\([ab]*\\)\\1", "abab", "0,4 0,2"},
  {B, 0, "\\(a\\|b\\)*\\1", "abb", "0,3 1,2"},
  {B | I, 0, "\\(a\\)\\1", "aA", "0,2 0,1"},
  {E, 0, "(a)\\1", "a1", "0,2 0,1"},
  /* Basic syntax specials. */
  {B, 0, "*a", "*a", "0,2"},
  {B, 0, "^*a", "*a", "0,2"},
  {B, 0, "\\(*a\\)", "*a", "0,2 0,2"},
  {B, 0, "a^b", "a^b", "0,3"},
  {B, 0, "a$b", "a$b", "0,3"},
  {B, 0, "ab$", "abab", "2,4"},
  {B, 0, "\\(^a\\)", "ba", NULL},
  {B, 0, "\\(^a\\)", "ab", "0,1 0,1"},
  {B, 0, "x\\|^a", "ba", NULL},
  {B, 0, "a\\|b", "b", "0,1"},
  {B, 0, "a\\+", "aa", "0,2"},
  {B, 0, "ab\\?c", "ac", "0,2"},
  {B, 0, "a+?", "a+?", "0,3"},
  {E, 0, "a)", "a)", "0,2"},
  /* Anchors, newlines and the execution flags. */
  {E, REG_NOTBOL, "^a", "abc", NULL},
  {E | N, REG_NOTBOL, "^a", "x\na", "2,3"},
  {E, 0, "a$", "a\nb", NULL},
  {E | N, 0, "a$", "a\nb", "0,1"},
  {E, REG_NOTEOL, "a$", "a", NULL},
  {E | N, 0, "a.b", "a\nb", NULL},
  {E, 0, "a.b", "a\nb", "0,3"},
  {E | N, 0, "[^x]", "\n", NULL},
  {E, 0, "[^x]", "\n", "0,1"},
  {E | N, 0, "^b$", "a\nb\nc", "2,3"},
  /* Word assertions. */
  {E, 0, "\\bfoo\\b", "a foo b", "2,5"},
  {E, 0, "\\bfoo\\b", "afoob", NULL},
  {E, 0, "\\<b", "ab b", "3,4"},
  {E, 0, "b\\>", "bb a", "1,2"},
  {E, 0, "\\Ba", "ba a", "1,2"},
  {E, 0, "\\b", " a", "1,1"},
  {E, 0, "\\B", " a", "0,0"},
  /* Escapes and brackets. */
  {E, 0, "\\w+", "  foo_bar1 ", "2,10"},
  {E, 0, "\\W+", "ab, cd", "2,4"},
  {E, 0, "\\d\\D\\s\\S", "x1a b", "1,5"},
  {E, 0, "\\x41\\x{42}", "zAB", "1,3"},
  {E, 0, "a\\tb\\nc", "a\tb\nc", "0,5"},
  {E, 0, "a\\|b", "a|b", "0,3"},
  {E, 0, "[[:digit:]]+", "ab123c", "2,5"},
  {E, 0, "[^[:alpha:]0]+", "ab12!0", "2,5"},
  {E, 0, "[]a]+", "x]a]", "1,4"},
  {E, 0, "[^]a]", "]ab", "2,3"},
  {E, 0, "[a-]+", "x-a-", "1,4"},
  {E, 0, "[%--]+", "x%-", "1,3"},
  {E, 0, "[a\\]+", "\\a", "0,2"},
  /* Case folding. */
  {E | I, 0, "ABC", "xabc", "1,4"},
  {E | I, 0, "[a-c]+", "xABCd", "1,4"},
  {E | I, 0, "[^a]", "Ab", "1,2"},
  {E | I, 0, "[[:upper:]]+", "abC", "0,3"},
  {E | I, 0, "[^[:lower:]]", "aB1", "2,3"},
};

/* A pattern that regcomp must refuse, with the exact code it has to return. */
struct error_case {
  int cflags;
  const char *pattern;
  int code;
};

/* The same text can be an error in one syntax and valid in the other: "*a" fails here as extended
   syntax, but the main table matches it as a literal star in basic syntax. Likewise "a{3,2}" fails
   because its bounds are reversed, while "a{2,3}" compiles. */
static const struct error_case errors[] = {
  {E, "a{256}", REG_BADBR},
  {E, "a{3,2}", REG_BADBR},
  {E, "a{,3}", REG_BADBR},
  {E, "a{2x}", REG_BADBR},
  {E, "a{2", REG_BADBR},
  {B, "a\\{2", REG_BADBR},
  {B, "a\\{1,2}", REG_BADBR},
  {E, "*a", REG_BADRPT},
  {E, "a|*b", REG_BADRPT},
  {E, "(+a)", REG_BADRPT},
  {E, "{1}", REG_BADRPT},
  {B, "\\{1\\}", REG_BADRPT},
  {B, "a\\|\\?", REG_BADRPT},
  {B, "\\(a\\)\\2", REG_ESUBREG},
  {E, "[[:foo:]]", REG_ECTYPE},
  {E, "[[:alphanumerics:]]", REG_ECTYPE},
  {E, "[[.a.]]", REG_ECOLLATE},
  {E, "[[=a=]]", REG_ECOLLATE},
  {E, "[z-a]", REG_ERANGE},
  {E, "[a-z-0]", REG_ERANGE},
  {E, "[abc", REG_EBRACK},
  {E, "[]", REG_EBRACK},
  {E, "[[:alpha:", REG_EBRACK},
  {E, "abc\\", REG_EESCAPE},
  {B, "abc\\", REG_EESCAPE},
  {E, "(abc", REG_EPAREN},
  {E, "((a)", REG_EPAREN},
  {B, "\\(abc", REG_EPAREN},
  {B, "abc\\)", REG_EPAREN},
  {E, "\\x{41", REG_EBRACE},
};

/* Writes n offset pairs in the format of match_case.expect, so that a plain string comparison
   covers all groups at once. It does not check the size of out: the caller passes at most 10 pairs
   and a 200-byte buffer, which is ample for the short subjects in the tables. */
static void format_matches(char *out, const regmatch_t *m, size_t n) {
  char *p = out;
  for (size_t i = 0; i < n; i++) {
    long v[2] = {(long)m[i].rm_so, (long)m[i].rm_eo};
    if (i) *p++ = ' ';
    for (int k = 0; k < 2; k++) {
      if (k) *p++ = ',';
      long x = v[k];
      /* The sign is written first and the value made positive, so an unset offset comes out as
         "-1". */
      if (x < 0) { *p++ = '-'; x = -x; }
      char d[24]; int j = 0;
      /* Digits are produced lowest first and then copied in reverse: 15 is stored as '5', '1' and
         written as "15". The do loop runs at least once, so 0 still gives a digit. */
      do d[j++] = (char)('0' + x % 10), x /= 10; while (x);
      while (j) *p++ = d[--j];
    }
  }
  *p = 0;
}

/* Compiles and runs each row and reports the pattern only when a row fails. A failed match becomes
   the text "nomatch", which also stands in for a NULL expect, so both outcomes go through one
   comparison. */
static void run_cases(const struct match_case *t, size_t n) {
  for (size_t i = 0; i < n; i++) {
    regex_t re;
    int r = regcomp(&re, t[i].pattern, t[i].cflags);
    if (r != 0) {
      CHECK_NOTE("pattern: "); CHECK_NOTE(t[i].pattern); CHECK_NOTE("\n");
      CHECK_INT(r, 0);
      /* After a failed regcomp there is no compiled pattern to run or free. */
      continue;
    }
    regmatch_t m[10];
    /* Fills the entries with a value that is no plausible offset, so one that regexec forgets to
       write shows up in the comparison instead of passing as 0 or -1. */
    memset(m, 0x55, sizeof m);
    r = regexec(&re, t[i].subject, 10, m, t[i].eflags);
    char got[200];
    /* There is one pair for the whole match plus one per group, capped at the 10 entries of m.
       Three groups give 4 pairs. */
    if (r == 0) format_matches(got, m, re.re_nsub + 1 < 10 ? re.re_nsub + 1 : 10);
    else strcpy(got, "nomatch");
    const char *want = t[i].expect ? t[i].expect : "nomatch";
    if (!check_streq(got, want)) {
      CHECK_NOTE("pattern: "); CHECK_NOTE(t[i].pattern); CHECK_NOTE(" subject: "); CHECK_NOTE(t[i].subject);
      CHECK_NOTE("\n");
      CHECK_STR(got, want);
    }
    if (r == 0) {
      /* Entries past the subexpressions are -1. */
      size_t k = re.re_nsub + 1;
      /* With three groups this looks at m[4]. When the groups fill the array there is no spare
         entry to test. */
      if (k < 10) { CHECK_INT(m[k].rm_so, -1); CHECK_INT(m[k].rm_eo, -1); }
    }
    regfree(&re);
  }
}

/* Checks the code returned for each bad pattern; regexec is not called here. */
static void test_errors(void) {
  for (size_t i = 0; i < sizeof errors / sizeof errors[0]; i++) {
    regex_t re;
    int r = regcomp(&re, errors[i].pattern, errors[i].cflags);
    if (r != errors[i].code) {
      CHECK_NOTE("pattern: "); CHECK_NOTE(errors[i].pattern); CHECK_NOTE("\n");
      CHECK_INT(r, errors[i].code);
    }
    /* A pattern that compiled against expectation still owns memory. */
    if (r == 0) regfree(&re);
  }
}

/* The return value is the size needed for the full message including its terminator, whatever the
   buffer holds. The REG_BADRPT text has 43 characters, hence 44. */
static void test_regerror(void) {
  char buf[100];
  CHECK_INT(regerror(REG_BADRPT, NULL, buf, sizeof buf), 44);
  CHECK_STR(buf, "Repetition not preceded by valid expression");
  /* The old contents are overwritten so that the terminator must come from the truncated call. A
     size of 10 leaves room for 9 characters and the null, which gives "Repetitio", while the
     result stays 44. */
  memset(buf, 'x', sizeof buf);
  CHECK_INT(regerror(13, NULL, buf, 10), 44);
  CHECK_STR(buf, "Repetitio");
  /* With size 0 no buffer is needed and only the length is returned: 8 characters and the null
     make 9. */
  CHECK_INT(regerror(REG_NOMATCH, NULL, NULL, 0), 9);
  regerror(0, NULL, buf, sizeof buf);
  CHECK_STR(buf, "No error");
  regerror(REG_EBRACK, NULL, buf, sizeof buf);
  CHECK_STR(buf, "Missing ']'");
  /* Codes outside the known range, above or below, share one fallback text. */
  regerror(99, NULL, buf, sizeof buf);
  CHECK_STR(buf, "Unknown error");
  regerror(-1, NULL, buf, sizeof buf);
  CHECK_STR(buf, "Unknown error");
}

/* Checks the group count in both syntaxes, then which pmatch entries regexec may touch with
   REG_NOSUB, after a failed match and with nmatch 0. */
static void test_nsub_and_nosub(void) {
  regex_t re;
  CHECK_INT(regcomp(&re, "(a)(b(c))", REG_EXTENDED), 0);
  CHECK_INT(re.re_nsub, 3);
  regfree(&re);
  /* Bare parentheses are literal characters in basic syntax, so "(c)" adds no group and the count
     is 2. */
  CHECK_INT(regcomp(&re, "\\(a\\)\\(b\\)(c)", 0), 0);
  CHECK_INT(re.re_nsub, 2);
  regfree(&re);
  /* REG_NOSUB: pmatch is left alone. */
  CHECK_INT(regcomp(&re, "(b+)", REG_EXTENDED | REG_NOSUB), 0);
  regmatch_t m[2];
  memset(m, 0x55, sizeof m);
  CHECK_INT(regexec(&re, "abbc", 2, m, 0), 0);
  CHECK_INT(regexec(&re, "ac", 2, m, 0), REG_NOMATCH);
  /* The fill must survive both the match and the failed match. Sixteen hex digits of 5 mean that
     rm_so is expected to be 8 bytes wide. */
  CHECK_HEX(m[0].rm_so, 0x5555555555555555ULL);
  regfree(&re);
  /* No match: every entry -1; nmatch 0 with submatches compiled. */
  CHECK_INT(regcomp(&re, "(x)", REG_EXTENDED), 0);
  /* Plants a value other than -1, so the -1 checked below must have been written by regexec. */
  m[0].rm_so = 7;
  CHECK_INT(regexec(&re, "abc", 2, m, 0), REG_NOMATCH);
  CHECK_INT(m[0].rm_so, -1);
  CHECK_INT(m[1].rm_eo, -1);
  CHECK_INT(regexec(&re, "axc", 0, NULL, 0), 0);
  regfree(&re);
  /* The test only needs this call to return. */
  regfree(NULL);
}

/* Code points in UTF-8, bytes in the C locale. */
static const struct match_case utf8_cases[] = {
  {E, 0, "h.llo", "h\xc3\xa9llo", "0,6"},
  {E, 0, "[\xc3\xa0-\xc3\xbf]+", "ab\xc3\xa9\xc3\xa8z", "2,6"},
  {E | I, 0, "\xc3\x89T\xc3\x89", "l'\xc3\xa9t\xc3\xa9", "2,7"},
  {E, 0, "\\x{e9}", "\xc3\xa9", "0,2"},
  {E, 0, "\\w+", "\xce\xb1\xce\xb2 c", "0,4"},
  {E, 0, "\\bb", "\xce\xb1" "b b", "4,5"},
  {E, 0, "[^a]", "\xe2\x82\xac", "0,3"},
  /* An invalid byte is a character nothing matches. */
  {E, 0, "a.c", "a\xff" "c", NULL},
  {E, 0, "b", "\xff" "b", "1,2"},
  {E, 0, "a", "a\xff", "0,1"},
};

/* In the C locale the two bytes of \xc3\xa9 are two characters, so one dot cannot span them but
   two can. The offsets count bytes here, and in the UTF-8 table as well. */
static const struct match_case byte_cases[] = {
  {E, 0, "h.llo", "h\xc3\xa9llo", NULL},
  {E, 0, "h..llo", "h\xc3\xa9llo", "0,6"},
  {E, 0, "\\xff", "a\xff", "1,2"},
  {E, 0, "[\x80-\xff]+", "ab\xc3\xa9z", "2,4"},
};

/* The byte rows come first, while LC_CTYPE is still "C". Without a C.UTF-8 locale the rest is
   skipped with a note and is not counted as a failure. */
static void test_locales(void) {
  run_cases(byte_cases, sizeof byte_cases / sizeof byte_cases[0]);
  if (!setlocale(LC_CTYPE, "C.UTF-8")) {
    CHECK_NOTE("no C.UTF-8 locale: UTF-8 cases skipped\n");
    return;
  }
  run_cases(utf8_cases, sizeof utf8_cases / sizeof utf8_cases[0]);
  regex_t re;
  /* Neither pattern is valid UTF-8: \xff cannot occur in it, and \xc3 lacks its continuation byte.
     Nothing is freed because both compilations must fail. */
  CHECK_INT(regcomp(&re, "a\xff", REG_EXTENDED), REG_BADPAT);
  CHECK_INT(regcomp(&re, "[\xc3]", REG_EXTENDED), REG_BADPAT);
  setlocale(LC_CTYPE, "C");
}

int main(void) {
  run_cases(cases, sizeof cases / sizeof cases[0]);
  test_errors();
  test_regerror();
  test_nsub_and_nosub();
  test_locales();
  return check_finish();
}
