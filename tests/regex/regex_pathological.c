/* Patterns that take exponential (or worse than polynomial) time in a
 * backtracking matcher must stay fast here: each runs on a subject long
 * enough that exponential behaviour could never finish.  An alarm bounds
 * the whole test, so a regression fails instead of hanging. */
#include <fnmatch.h>
#include <regex.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../check.h"

struct patho_case {
  const char *pattern;
  int cflags;
  char fill;
  int length;
  const char *tail;
  long so, eo; /* -1: no match */
};

static const struct patho_case cases[] = {
  {"(a*)*b", REG_EXTENDED, 'a', 20000, "", -1, -1},
  {"(a|a)*b", REG_EXTENDED, 'a', 20000, "", -1, -1},
  {"(a|aa)*c", REG_EXTENDED, 'a', 20000, "", -1, -1},
  {"(x+x+)+y", REG_EXTENDED, 'x', 20000, "", -1, -1},
  {"((a*)*)*b", REG_EXTENDED, 'a', 20000, "", -1, -1},
  {"(.*)*x", REG_EXTENDED, 'a', 20000, "", -1, -1},
  {"(a|a)*b", REG_EXTENDED, 'a', 20000, "b", 0, 20001},
  {"(a?){25}a{25}", REG_EXTENDED, 'a', 25, "", 0, 25},
  {"(a{1,20}){1,20}b", REG_EXTENDED, 'a', 500, "", -1, -1},
  {"^(([a-z])+.)+[A-Z]([a-z])+$", REG_EXTENDED, 'a', 5000, "!", -1, -1},
  {"\\(a*\\)*b\\1", 0, 'a', 60, "", -1, -1},
  {"\\(a\\|aa\\)*\\1c", 0, 'a', 40, "", -1, -1},
  {"\\(a*\\)\\1*b", 0, 'a', 100, "", -1, -1},
  {"\\(.*\\)\\1", 0, 'a', 2000, "b", 0, 2000},
};

int main(void) {
  alarm(60);
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    const struct patho_case *c = &cases[i];
    char *s = malloc((size_t)c->length + 8);
    memset(s, c->fill, (size_t)c->length);
    strcpy(s + c->length, c->tail);
    regex_t re;
    int r = regcomp(&re, c->pattern, c->cflags);
    CHECK_INT(r, 0);
    if (r == 0) {
      regmatch_t m[2];
      r = regexec(&re, s, 2, m, 0);
      if (c->so < 0) {
        if (r != REG_NOMATCH) { CHECK_NOTE(c->pattern); CHECK_NOTE("\n"); }
        CHECK_INT(r, REG_NOMATCH);
      } else {
        if (r != 0 || m[0].rm_so != c->so || m[0].rm_eo != c->eo) { CHECK_NOTE(c->pattern); CHECK_NOTE("\n"); }
        CHECK_INT(r, 0);
        CHECK_INT(m[0].rm_so, c->so);
        CHECK_INT(m[0].rm_eo, c->eo);
      }
      regfree(&re);
    }
    free(s);
  }
  /* Many stars against a long string that almost matches. */
  char *s = malloc(100001);
  memset(s, 'a', 100000);
  s[100000] = 0;
  CHECK_INT(fnmatch("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", s, 0), FNM_NOMATCH);
  CHECK_INT(fnmatch("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", s, 0), 0);
  s[50000] = 'b';
  CHECK_INT(fnmatch("*b*?*b", s, 0), FNM_NOMATCH);
  CHECK_INT(fnmatch("*?b?*a", s, 0), 0);
  free(s);
  return check_finish();
}
