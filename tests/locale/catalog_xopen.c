/* X/Open message catalogs: catopen by path and through the NLSPATH
 * templates, catgets over sets and messages, and files that are not
 * catalogs. */
#define _GNU_SOURCE
#include <errno.h>
#include <locale.h>
#include <nl_types.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "check.h"
#include "locale/locale_fixture.h"

/* Builds small message catalogs in a scratch directory and checks what catopen and catgets make of
   them. build_catalog lays out the bytes, and write_named stores the same six messages under a
   chosen name with the first text replaced, so reading set 1, message 1 tells which file was
   opened. lookups needs plain.cat to exist, so main writes it first. templates works through the
   environment, the locale and the current directory, all shared by the whole process. */
struct cat_message { int set, id; const char *text; };

/* The swap gives big-endian bytes on a little-endian host; memcpy lets p have any alignment. */
static void put_be(unsigned char *p, uint32_t v) { v = __builtin_bswap32(v); memcpy(p, &v, 4); }

/* Builds a catalog from messages sorted by set, then id; returns its size. */
static size_t build_catalog(unsigned char *b, const struct cat_message *m, int n) {
  /* A set is counted where its number differs from the previous message's, so unsorted input would
     give one set several records. */
  int sets = 0;
  for (int i = 0; i < n; i++) if (i == 0 || m[i].set != m[i - 1].set) sets++;
  /* After the 20-byte header come 12-byte set records, 12-byte message records and the strings,
     with offsets counted from the end of the header. Six messages in three sets give msg_table =
     36 and strings = 36 + 72 = 108. */
  uint32_t msg_table = 12 * (uint32_t)sets, strings = msg_table + 12 * (uint32_t)n, at = 0;
  int s = -1;
  for (int i = 0; i < n; i++) {
    if (i == 0 || m[i].set != m[i - 1].set) {
      s++;
      put_be(b + 20 + 12 * s, (uint32_t)m[i].set);
      put_be(b + 24 + 12 * s, 0);
      /* The third word is the index of the set's first message: 0, 3 and 5 for sets 1, 3 and 9 of
         the shared table. */
      put_be(b + 28 + 12 * s, (uint32_t)i);
    }
    /* The count is already stored big-endian, so it is swapped back before adding one, and put_be
       swaps it again. */
    uint32_t count;
    memcpy(&count, b + 24 + 12 * s, 4);
    put_be(b + 24 + 12 * s, __builtin_bswap32(count) + 1);
    put_be(b + 20 + msg_table + 12 * i, (uint32_t)m[i].id);
    /* This word stays 0, yet lookups expects the full texts: each is found by its offset and ends
       at its null. */
    put_be(b + 24 + msg_table + 12 * i, 0);
    put_be(b + 28 + msg_table + 12 * i, at);
    size_t len = strlen(m[i].text) + 1;
    memcpy(b + 20 + strings + at, m[i].text, len);
    at += (uint32_t)len;
  }
  put_be(b, 0xff88ff89);
  put_be(b + 4, (uint32_t)sets);
  /* The recorded size leaves out the header, so a well-formed file is exactly this value plus 20
     bytes long. */
  put_be(b + 8, strings + at);
  put_be(b + 12, msg_table);
  put_be(b + 16, strings);
  return 20 + strings + at;
}

static const struct cat_message messages[] = {
    {1, 1, "one"}, {1, 2, "two"}, {1, 7, "seven"}, {3, 1, "three-one"}, {3, 4, "three-four"},
    {9, 100, "nine-hundred"},
};

static void write_named(const char *rel, const char *first) {
  unsigned char b[1024];
  memset(b, 0, sizeof b);
  /* Works on a copy, so the shared table keeps "one" as its first text for not_catalogs. */
  struct cat_message m[6];
  memcpy(m, messages, sizeof m);
  m[0].text = first;
  size_t n = build_catalog(b, m, 6);
  fixture_dirs(fixture_path(rel));
  CHECK_INT(fixture_write(fixture_path(rel), b, n), 0);
}

static void lookups(void) {
  nl_catd c = catopen(fixture_path("plain.cat"), 0);
  CHECK(c != (nl_catd)-1);
  if (c == (nl_catd)-1) return;
  /* The misses aim at gaps and neighbours: set 2 lies between two real sets, and id 7 exists in
     set 1 but not in set 3, so a search running outside its own set's messages would show up. */
  static const struct { int set, id; const char *want; int err; } cases[] = {
      {1, 1, "one", 0}, {1, 2, "two", 0}, {1, 7, "seven", 0}, {3, 1, "three-one", 0},
      {3, 4, "three-four", 0}, {9, 100, "nine-hundred", 0},
      {1, 3, "dflt", ENOMSG}, {1, 100, "dflt", ENOMSG}, {2, 1, "dflt", ENOMSG}, {3, 2, "dflt", ENOMSG},
      {3, 7, "dflt", ENOMSG}, {0, 1, "dflt", ENOMSG}, {10, 1, "dflt", ENOMSG}, {-1, 1, "dflt", ENOMSG},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    errno = 0;
    const char *s = catgets(c, cases[i].set, cases[i].id, "dflt");
    CHECK_STR(s, cases[i].want);
    CHECK_INT(errno, cases[i].err);
  }
  CHECK_INT(catclose(c), 0);
  errno = 0;
  /* The value of a failed catopen is passed on purpose: the default text must come back, with
     EBADF. */
  CHECK_STR(catgets((nl_catd)-1, 1, 1, "dflt"), "dflt");
  CHECK_INT(errno, EBADF);
}

static void not_catalogs(void) {
  unsigned char b[1024];
  memset(b, 0, sizeof b);
  size_t n = build_catalog(b, messages, 6);
  /* b is zeroed and far larger than the catalog, so the extra byte written is a 0. */
  CHECK_INT(fixture_write(fixture_path("long.cat"), b, n + 1), 0);  /* size is not data + 20 */
  CHECK_INT(fixture_write(fixture_path("short.cat"), b, n - 1), 0);
  /* Ten bytes do not even hold the 20-byte header. */
  CHECK_INT(fixture_write(fixture_path("tiny.cat"), b, 10), 0);
  b[0] ^= 1;
  CHECK_INT(fixture_write(fixture_path("magic.cat"), b, n), 0);
  static const char *names[] = {"long.cat", "short.cat", "tiny.cat", "magic.cat", "absent.cat"};
  for (size_t i = 0; i < 5; i++) {
    errno = 0;
    nl_catd c = catopen(fixture_path(names[i]), 0);
    if (c != (nl_catd)-1) { CHECK_NOTE(names[i]); CHECK_NOTE(" opened\n"); check_failures++; catclose(c); }
    CHECK_INT(errno, ENOENT);
  }
  /* A catalog whose tables point past its end finds nothing. */
  memset(b, 0, sizeof b);
  n = build_catalog(b, messages, 6);
  /* The file size still agrees with the header, so catopen accepts the file and the bad table must
     be caught by catgets. The 1000 records would take 12000 bytes in a file of 176. */
  put_be(b + 4, 1000);                  /* set count */
  CHECK_INT(fixture_write(fixture_path("sets.cat"), b, n), 0);
  /* Rebuilding undoes the previous damage, so each file has just one wrong word. */
  memset(b, 0, sizeof b);
  n = build_catalog(b, messages, 6);
  put_be(b + 24, 50);                   /* first set's message count */
  CHECK_INT(fixture_write(fixture_path("count.cat"), b, n), 0);
  memset(b, 0, sizeof b);
  n = build_catalog(b, messages, 6);
  /* Skips the header, three set records and two words of the first message record: 20 + 36 + 8 =
     64. */
  put_be(b + 20 + 12 * 3 + 8, 5000);   /* first message's string offset */
  CHECK_INT(fixture_write(fixture_path("string.cat"), b, n), 0);
  static const char *bad[] = {"sets.cat", "count.cat", "string.cat"};
  for (int i = 0; i < 3; i++) {
    nl_catd c = catopen(fixture_path(bad[i]), 0);
    CHECK(c != (nl_catd)-1);
    if (c == (nl_catd)-1) continue;
    CHECK_STR(catgets(c, 1, 1, "dflt"), "dflt");
    catclose(c);
  }
}

/* Which file NLSPATH leads to: the first message names it. */
static void templates(void) {
  write_named("plain.cat", "one");
  write_named("nls/de/app.cat", "by %l");
  write_named("nls/de_AT.UTF-8@euro/app", "by %L");
  write_named("nls/AT/app", "by %t");
  write_named("nls/UTF-8/app", "by %c");
  write_named("nls/pct%/app", "by %%");
  write_named("app", "bare");
  write_named("nls/C/app", "by %L in C");

  /* A null want means that catopen must fail with ENOENT, and a null lang means that LANG is
     unset. */
  static const struct { const char *nlspath; const char *lang; int flag; const char *want; } cases[] = {
      {"@/nls/%l/%N.cat", "de_AT.UTF-8@euro", 0, "by %l"},
      {"@/nls/%L/%N", "de_AT.UTF-8@euro", 0, "by %L"},
      {"@/nls/%t/%N", "de_AT.UTF-8@euro", 0, "by %t"},
      {"@/nls/%c/%N", "de_AT", 0, "by %c"},
      {"@/nls/pct%%/%N", "", 0, "by %%"},
      {"@/none/%N:@/nls/%l/%N.cat", "de", 0, "by %l"},
      /* an unknown escape abandons a template, which then counts as empty */
      {"@/nls/%q/%N:@/nls/%l/%N.cat", "de", 0, "bare"},
      {"@/nls/%q/%N", "de", 0, 0},
      {"@/nls/%l/%N.cat", "", 0, 0},
      {"@/nls/%l/%N.cat", 0, 0, 0},
      {":@/nls/%l/%N.cat", "de", 0, "bare"},               /* an empty template tries the bare name */
      {"@/none/%N:", "de", 0, 0},                          /* but not when it is the last */
      {"@/nls/%x:", "de", 0, "bare"},
      {"@/nls/%L/%N", "de_AT.UTF-8@euro", NL_CAT_LOCALE, "by %L in C"},
  };
  /* The bare name is looked up relative to the current directory, so "app" is found only from
     here. */
  chdir(fixture_root);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    /* "@" stands for the scratch directory. */
    char path[2048];
    size_t k = 0;
    for (const char *p = cases[i].nlspath; *p; p++) {
      /* Only nlspath is expanded, so the "@euro" in a LANG value is left alone. */
      if (*p == '@') { size_t m = strlen(fixture_root); memcpy(path + k, fixture_root, m); k += m; }
      else path[k++] = *p;
    }
    path[k] = 0;
    setenv("NLSPATH", path, 1);
    if (cases[i].lang) setenv("LANG", cases[i].lang, 1);
    else unsetenv("LANG");
    errno = 0;
    nl_catd c = catopen("app", cases[i].flag);
    if (!cases[i].want) {
      if (c != (nl_catd)-1) { CHECK_NOTE(cases[i].nlspath); CHECK_NOTE(": opened\n"); check_failures++; catclose(c); }
      else CHECK_INT(errno, ENOENT);
      continue;
    }
    if (c == (nl_catd)-1) { CHECK_NOTE(cases[i].nlspath); CHECK_NOTE(": not opened\n"); check_failures++; continue; }
    const char *s = catgets(c, 1, 1, "dflt");
    if (strcmp(s, cases[i].want)) { CHECK_NOTE(cases[i].nlspath); CHECK_NOTE(": "); CHECK_STR(s, cases[i].want); }
    catclose(c);
  }
  /* NL_CAT_LOCALE takes the LC_MESSAGES name. */
  setlocale(LC_MESSAGES, "de_AT.UTF-8@euro");
  /* A LANG without any files proves that the name comes from the locale and not from the
     environment. */
  setenv("LANG", "xx", 1);
  char path[2048];
  size_t m = strlen(fixture_root);
  memcpy(path, fixture_root, m);
  memcpy(path + m, "/nls/%L/%N", 11);
  setenv("NLSPATH", path, 1);
  nl_catd c = catopen("app", NL_CAT_LOCALE);
  CHECK(c != (nl_catd)-1);
  if (c != (nl_catd)-1) { CHECK_STR(catgets(c, 1, 1, "dflt"), "by %L"); catclose(c); }
  setlocale(LC_ALL, "C");
  unsetenv("NLSPATH");
  errno = 0;
  /* The file "app" is still in the current directory, but with NLSPATH unset the bare name is not
     tried. */
  CHECK(catopen("app", 0) == (nl_catd)-1);
  CHECK_INT(errno, ENOENT);
}

int main(void) {
  /* Either variable would take precedence over LANG, which the template cases set. */
  unsetenv("LC_ALL"); unsetenv("LC_MESSAGES");
  if (!fixture_dir()) CHECK_SKIP("no scratch directory");
  write_named("plain.cat", "one");
  lookups();
  not_catalogs();
  templates();
  /* Steps out of the scratch directory before it is removed. */
  chdir("/");
  fixture_remove();
  return check_finish();
}
