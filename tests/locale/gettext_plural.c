/* Plural rules of catalog headers: one catalog per rule with six forms
 * "0".."5", looked up with ngettext for chosen counts.  -1 expects the
 * untranslated text (a malformed rule or a form out of range). */
#define _GNU_SOURCE
#include <libintl.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "locale/locale_fixture.h"

/* Evaluates plural rules by storing each in a catalog of its own and reading back which form was
   chosen. The first loop in main writes and binds a catalog for each row of cases plus two deeply
   nested rules, and the second loop looks the rows up; both get the domain from rule_domain, so
   the row index ties them together. Form k is the text "k", so the returned string is the rule's
   value. */
#define POLISH "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;"
/* 11 fails the first test through n%100 and its last digit is not 2 to 4, so it gives 2; 104 ends
   in 4 with n%100 = 4, which gives 1. */
#define RUSSIAN "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"
/* 111 leaves 11 and gives 4, while 100 leaves 0, passes every test and gives 5. */
#define ARABIC "(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);"

/* The operator rows are chosen so that wrong grouping changes the result: 10-n-3 with n = 2 is 5
   from the left but 11 from the right. */
static const struct {
  const char *rule;
  unsigned long n;
  int form;
} cases[] = {
    {"n != 1;", 1, 0}, {"n != 1;", 0, 1}, {"n != 1;", 2, 1},
    {"(n != 1);", 1, 0}, {"(n != 1);", 7, 1},
    {"0;", 9, 0}, {"n>1;", 1, 0}, {"n>1;", 2, 1},
    {"n==1 ? 0 : n==2 ? 1 : 2;", 1, 0}, {"n==1 ? 0 : n==2 ? 1 : 2;", 2, 1}, {"n==1 ? 0 : n==2 ? 1 : 2;", 9, 2},
    {POLISH, 1, 0}, {POLISH, 3, 1}, {POLISH, 5, 2}, {POLISH, 13, 2}, {POLISH, 22, 1}, {POLISH, 112, 2},
    {RUSSIAN, 1, 0}, {RUSSIAN, 11, 2}, {RUSSIAN, 21, 0}, {RUSSIAN, 3, 1}, {RUSSIAN, 14, 2}, {RUSSIAN, 104, 1},
    {ARABIC, 0, 0}, {ARABIC, 1, 1}, {ARABIC, 2, 2}, {ARABIC, 105, 3}, {ARABIC, 111, 4}, {ARABIC, 100, 5},
    /* precedence and associativity */
    {"n-1+2*2-3;", 1, 1}, {"10-n-3;", 2, 5}, {"n/2%3;", 10, 2}, {"2+3*n-n*3;", 4, 2},
    {"n==2==1;", 2, 1}, {"1<2==1;", 0, 1}, {"n<=2 && n>=2;", 2, 1}, {"n<=2 && n>=2;", 3, 0},
    {"n || 0;", 0, 0}, {"n || 0;", 4, 1}, {"!n;", 0, 1}, {"!n;", 5, 0}, {"!!n;", 5, 1},
    {"((((n))));", 3, 3}, {"n\t!=\t1 ;", 2, 1}, {"  n%3  ;", 5, 2},
    /* unsigned arithmetic: n-2 wraps for n = 1 */
    {"n-2 > 3;", 1, 1}, {"n-2 > 3;", 4, 0},
    /* division by zero is an error, but not in a branch that is not taken */
    {"n%0;", 1, -1}, {"n/(n-1);", 1, -1}, {"n/(n-1);", 3, 1},
    {"n==1 ? 0 : 5/(n-1);", 1, 0}, {"n==1 ? 0 : 5/(n-1);", 2, 5}, {"n!=1 && 4/(n-1);", 1, 0},
    {"n==1 || 4/(n-1);", 1, 1},
    /* malformed */
    {"n = 1;", 1, -1}, {"n | 1;", 1, -1}, {"n & 1;", 1, -1}, {"n", 1, -1}, {"(n;", 1, -1},
    {"n ? 1;", 1, -1}, {"n ? 1 : 2", 1, -1}, {"x;", 1, -1}, {";", 1, -1}, {"n 1;", 1, -1},
    {"18446744073709551615;", 1, -1}, {"99999999999999999999999;", 1, -1}, {"18446744073709551614 > 0;", 1, 1},
    {"n+6;", 0, -1}, {"n;", 6, -1}, {"n;", 5, 5},
};

/* Row 0 is "ruleaa" and row 27 "rulebb". The buffer is static, so a result is valid only until the
   next call. */
static const char *rule_domain(size_t i) {
  static char name[16];
  memcpy(name, "rule", 4);
  name[4] = (char)('a' + i / 26); name[5] = (char)('a' + i % 26); name[6] = 0;
  return name;
}

static void check_rule(const char *domain, const char *rule, unsigned long n, int form) {
  const char *s = dngettext(domain, "x", "xs", n);
  /* The compound literal lives until the function's block ends, so want stays valid for the
     comparison and the message. */
  const char *want = form < 0 ? (n == 1 ? "x" : "xs") : (const char[]){(char)('0' + form), 0};
  if (strcmp(s, want)) {
    CHECK_NOTE("rule \""); CHECK_NOTE(rule); CHECK_NOTE("\" n="); CHECK_NOTE_NUM(n); CHECK_NOTE(": ");
    CHECK_STR(s, want);
  }
}

/* A rule nested `depth` parentheses deep around n. */
static char *nested(int depth) {
  /* Depth d takes 2d + 3 bytes, 403 for the deepest rule used here. */
  static char buf[512];
  int k = 0;
  for (int i = 0; i < depth; i++) buf[k++] = '(';
  buf[k++] = 'n';
  for (int i = 0; i < depth; i++) buf[k++] = ')';
  buf[k++] = ';';
  buf[k] = 0;
  return buf;
}

int main(void) {
  unsetenv("LC_ALL"); unsetenv("LANG"); unsetenv("LC_MESSAGES");
  if (!fixture_dir()) CHECK_SKIP("no scratch directory");
  char dir[4096];
  strcpy(dir, fixture_path("msgs"));
  size_t count = sizeof cases / sizeof cases[0];
  /* Runs two steps past the table: index count gets 40 levels and count + 1 gets 200. */
  for (size_t i = 0; i <= count + 1; i++) {
    const char *rule = i < count ? cases[i].rule : nested(i == count ? 40 : 200);
    char header[600], rel[64];
    size_t m = strlen(rule);
    memcpy(header, "Plural-Forms: nplurals=6; plural=", 33);
    memcpy(header + 33, rule, m);
    memcpy(header + 33 + m, "\n", 2);
    /* The length 34 + m counts the newline but not the null. In the forms, \000 uses all three
       octal digits, so the digit after it stays a character of its own. */
    struct mo_entry e[2] = {{"", 0, header, 34 + m}, MO("x\0xs", "0\0001\0002\0003\0004\0005")};
    const char *d = rule_domain(i);
    size_t dl = strlen(d);
    memcpy(rel, "msgs/ab/LC_MESSAGES/", 20);
    memcpy(rel + 20, d, dl);
    memcpy(rel + 20 + dl, ".mo", 4);
    CHECK_INT(mo_write(fixture_path(rel), e, 2, 0), 0);
    bindtextdomain(d, dir);
  }
  /* The catalogs lie under "ab", so they are reached after the territory and the codeset are
     dropped. */
  setlocale(LC_ALL, "ab_CD.UTF-8");
  for (size_t i = 0; i < count; i++) check_rule(rule_domain(i), cases[i].rule, cases[i].n, cases[i].form);
  /* Nesting is bounded: 40 levels are fine, 200 are refused. */
  check_rule(rule_domain(count), "40 levels", 4, 4);
  check_rule(rule_domain(count + 1), "200 levels", 4, -1);
  fixture_remove();
  return check_finish();
}
