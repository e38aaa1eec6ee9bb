/* fnmatch: wildcards, brackets, escapes and every flag, in the byte
 * locale and in UTF-8. */
#include <fnmatch.h>
#include <locale.h>

#include "../check.h"

/* Checks fnmatch from tables whose rows hold a pattern, a string, flags and the expected result.
   run calls fnmatch for each row and prints the row when the result differs. Order matters in
   main: the general and byte tables run in the "C" locale every program starts in, and only then
   is the character type switched to UTF-8 for the last table. */
#define P FNM_PATHNAME
#define X FNM_NOESCAPE
#define D FNM_PERIOD
#define L FNM_LEADING_DIR
#define C FNM_CASEFOLD

struct fn_case {
  const char *pattern, *string;
  /* Compared with fnmatch's return value itself, so 1 has to equal FNM_NOMATCH. */
  int flags, expect; /* 0 match, 1 no match */
};

/* Many rows come in pairs that differ only in a flag or one character, so each result is pinned
   from both sides. The row with ten stars against a long run of a's would take extremely long in a
   matcher that retries every star. */
static const struct fn_case cases[] = {
  {"*.c", ".x.c", D, 1},
  {"*.c", ".x.c", 0, 0},
  {".*.c", ".x.c", D, 0},
  {"a*b*c", "axxbyyc", 0, 0},
  {"a*b*c", "axxcyyb", 0, 1},
  {"a/*/c", "a/b/c", P, 0},
  {"a*c", "a/c", P, 1},
  {"a*c", "a/c", 0, 0},
  {"a?c", "a/c", P, 1},
  {"a[/]c", "a/c", P, 1},
  {"[a", "[a", 0, 0},
  {"[a", "a", 0, 1},
  {"?", "", 0, 1},
  {"?", "a", 0, 0},
  {"*", "", 0, 0},
  {"", "", 0, 0},
  {"", "a", 0, 1},
  {"a?c", "abc", 0, 0},
  {"*a*b*", "xaxbx", 0, 0},
  {"*ab", "aab", 0, 0},
  {"a*a", "a", 0, 1},
  {"a*a", "aa", 0, 0},
  {"*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, 1},
  {"a**b", "ab", 0, 0},
  {"*[b]", "ab", 0, 0},
  {"*?", "", 0, 1},
  {"*??", "ab", 0, 0},
  {"*??", "a", 0, 1},
  /* Brackets. */
  {"[abc]", "b", 0, 0},
  {"[!abc]", "b", 0, 1},
  {"[^abc]", "d", 0, 0},
  {"[]]", "]", 0, 0},
  {"[!]]", "a", 0, 0},
  {"[!]]", "]", 0, 1},
  {"[a-c]x", "bx", 0, 0},
  {"[a-c]x", "dx", 0, 1},
  {"[-a]", "-", 0, 0},
  {"[a-]", "-", 0, 0},
  {"[[:digit:]]x", "5x", 0, 0},
  {"[[:alpha:]]", "5", 0, 1},
  {"[![:alpha:]]", "5", 0, 0},
  {"[[:nosuchclass:]a]", "a", 0, 0},
  {"[[.a.]]", "a", 0, 1},
  {"[[=a=]b]", "b", 0, 0},
  {"[[:alpha:]]]", "a]", 0, 0},
  /* Escapes. */
  {"\\*", "*", 0, 0},
  {"\\*", "a", 0, 1},
  {"\\*", "\\abc", X, 0},
  {"\\*", "*", X, 1},
  {"a\\", "a\\", 0, 0},
  {"\\[a]", "[a]", 0, 0},
  {"a\\/b", "a/b", P, 0},
  /* Case folding. */
  {"ABC", "abc", C, 0},
  {"ABC", "abc", 0, 1},
  {"[A-C]", "b", C, 0},
  {"[A-C]", "b", 0, 1},
  {"*X", "ax", C, 0},
  {"[[:upper:]]", "a", C, 0},
  /* Path names, periods and leading directories. */
  {"a*", "abc/def", L, 0},
  {"a*", "abc/def", P | L, 0},
  {"a/b", "a/b/c", P | L, 0},
  {"a/b", "a/b/c", P, 1},
  {"a/b/c", "a/b", P | L, 1},
  {"a/b", "a/bc/d", P | L, 1},
  {"a", "a/", P, 1},
  {"a/", "a/", P, 0},
  {"a/*", "a/.x", P | D, 1},
  {"a/.*", "a/.x", P | D, 0},
  {"*/x", ".a/x", P | D, 1},
  {"a*", "a/.x", D, 0},
  {"*", "a/b", P, 1},
  {"*/*", "a/b", P, 0},
};

static const struct fn_case utf8_cases[] = {
  {"?", "\xc3\xa9", 0, 0},
  {"??", "\xc3\xa9", 0, 1},
  {"*\xc3\xa9", "caf\xc3\xa9", 0, 0},
  {"caf?", "caf\xc3\xa9", 0, 0},
  {"*?", "\xc3\xa9", 0, 0},
  {"[\xc3\xa0-\xc3\xbf]", "\xc3\xa9", 0, 0},
  {"\xc3\x89", "\xc3\xa9", C, 0},
  {"*", "\xff", 0, 0},
  {"?", "\xff", 0, 1},
  {"[!a]", "\xff", 0, 1},
  {"a\xff", "a\xff", 0, 1},
};

/* Each row also stands in utf8_cases with the opposite result, because here every byte is a
   character. */
static const struct fn_case byte_cases[] = {
  {"?", "\xc3\xa9", 0, 1},
  {"??", "\xc3\xa9", 0, 0},
  {"?", "\xff", 0, 0},
  {"a\xff", "a\xff", 0, 0},
};

static void run(const struct fn_case *t, unsigned long n) {
  for (unsigned long i = 0; i < n; i++) {
    int r = fnmatch(t[i].pattern, t[i].string, t[i].flags);
    if (r != t[i].expect) {
      /* The row is printed before the check, since the two numbers alone would not tell which case
         failed. */
      CHECK_NOTE("pattern: "); CHECK_NOTE(t[i].pattern); CHECK_NOTE(" string: "); CHECK_NOTE(t[i].string);
      CHECK_NOTE(" flags: "); CHECK_NOTE_NUM(t[i].flags); CHECK_NOTE("\n");
      CHECK_INT(r, t[i].expect);
    }
  }
}

int main(void) {
  run(cases, sizeof cases / sizeof cases[0]);
  run(byte_cases, sizeof byte_cases / sizeof byte_cases[0]);
  /* A system without this locale skips the table with a note and does not fail. */
  if (setlocale(LC_CTYPE, "C.UTF-8")) run(utf8_cases, sizeof utf8_cases / sizeof utf8_cases[0]);
  else CHECK_NOTE("no C.UTF-8 locale: UTF-8 cases skipped\n");
  return check_finish();
}
