/* The gettext family over .mo catalogs in bound directories: domains and
 * bindings, the search by language, territory and modifier, categories,
 * plural forms and their header, errno kept, and malformed catalogs. */
#define _GNU_SOURCE
#include <errno.h>
#include <libintl.h>
#include <locale.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "locale/locale_fixture.h"

/* Writes .mo catalogs into two scratch directories and checks what the gettext calls return from
   them. setup writes the catalogs except the one table_past_end makes for itself, and the later
   functions bind domains to the directories. They share process-wide state, so their order in main
   matters: domains_and_bindings expects the default domain at its start and leaves "app" and a
   German locale behind, which plurals relies on. The two pointers refer to arrays in main and are
   set before setup runs. */
static const char *dir1, *dir2;

/* Joins dir and rel with a slash; b + 1 takes the terminator along. A nonzero swapped asks for the
   other byte order. */
static void write_catalog(const char *dir, const char *rel, const struct mo_entry *e, size_t n, int swapped) {
  char path[4096];
  size_t a = strlen(dir), b = strlen(rel);
  memcpy(path, dir, a); path[a] = '/'; memcpy(path + a + 1, rel, b + 1);
  CHECK_INT(mo_write(path, e, n, swapped), 0);
}

static void setup(void) {
  /* A plural entry packs its strings together with nulls between them: singular and plural in the
     key, the forms in order in the translation. */
  static const struct mo_entry app[] = {
      MO("", "Project-Id-Version: app\nPlural-Forms: nplurals=2; plural=(n != 1);\n"),
      MO("Hello", "Hallo"),
      MO("file", "Datei"),
      MO("one file\0%lu files", "eine Datei\0%lu Dateien"),
  };
  static const struct mo_entry other[] = {MO("Hello", "Servus")};
  static const struct mo_entry app2[] = {MO("Hello", "Guten Tag")};
  static const struct mo_entry times[] = {MO("Hello", "Zeit")};
  static const struct mo_entry swapped[] = {
      MO("", "Plural-Forms: nplurals=3; plural=n==1 ? 0 : n<5 ? 1 : 2;\n"),
      MO("Hello", "Hej"),
      MO("apple\0apples", "jablko\0jablka\0jablek"),
  };
  /* nplurals=2 but the rule can give 2. */
  static const struct mo_entry bad_rule[] = {
      MO("", "Plural-Forms: nplurals=2; plural=n==1 ? 0 : 2;\n"), MO("dog\0dogs", "Hund\0Hunde")};
  /* This rule fails for every n, so plurals expects the original texts from it. */
  static const struct mo_entry div_zero[] = {
      MO("", "Plural-Forms: nplurals=2; plural=n/0;\n"), MO("dog\0dogs", "Hund\0Hunde")};
  static const struct mo_entry no_header[] = {MO("dog\0dogs", "Hund\0Hunde")};
  static const struct mo_entry no_rule[] = {
      MO("", "Plural-Forms: nplurals=3\n"), MO("dog\0dogs", "Hund\0Hunde")};
  /* Three forms announced, two present. */
  static const struct mo_entry short_forms[] = {
      MO("", "Plural-Forms: nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;\n"), MO("dog\0dogs", "Hund\0Hunde"),
      MO("zz", "after")};
  static const struct mo_entry zero_forms[] = {
      MO("", "Plural-Forms: nplurals=0; plural=0;\n"), MO("dog\0dogs", "Hund\0Hunde")};
  write_catalog(dir1, "de_DE/LC_MESSAGES/app.mo", app, 4, 0);
  write_catalog(dir1, "de_DE/LC_MESSAGES/other.mo", other, 1, 0);
  /* The same content under a domain that no earlier test looks up, so the threads in races are the
     first to load it. */
  write_catalog(dir1, "de_DE/LC_MESSAGES/race.mo", app, 4, 0);
  write_catalog(dir1, "de_DE/LC_TIME/app.mo", times, 1, 0);
  write_catalog(dir2, "de_DE/LC_MESSAGES/app.mo", app2, 1, 0);
  /* Stored under the language alone, so the locale pl_PL.UTF-8 reaches it only by dropping its
     territory. */
  write_catalog(dir1, "pl/LC_MESSAGES/app.mo", swapped, 3, 1);
  write_catalog(dir1, "de_DE/LC_MESSAGES/badrule.mo", bad_rule, 2, 0);
  write_catalog(dir1, "de_DE/LC_MESSAGES/divzero.mo", div_zero, 2, 0);
  write_catalog(dir1, "de_DE/LC_MESSAGES/noheader.mo", no_header, 1, 0);
  write_catalog(dir1, "de_DE/LC_MESSAGES/norule.mo", no_rule, 2, 0);
  write_catalog(dir1, "de_DE/LC_MESSAGES/shortforms.mo", short_forms, 3, 0);
  write_catalog(dir1, "de_DE/LC_MESSAGES/zeroforms.mo", zero_forms, 2, 0);

  /* One directory per search stage, each with its own translation. */
  static const char *stages[] = {"xx_XX@mod", "xx_XX", "xx@mod", "xx", "yy_YY", "yy@mod", "yy",
                                 "zz@mod", "zz", "ww", "vv@mod", "vv_VV.UTF-8"};
  for (size_t i = 0; i < sizeof stages / sizeof stages[0]; i++) {
    /* The translation of "where" is the directory's own name, so the answer shows which directory
       the search reached. */
    struct mo_entry e = {"where", 5, stages[i], strlen(stages[i])};
    char rel[64];
    size_t n = strlen(stages[i]);
    memcpy(rel, stages[i], n);
    /* 22 bytes are the 21 characters and the terminator. */
    memcpy(rel + n, "/LC_MESSAGES/stage.mo", 22);
    write_catalog(dir1, rel, &e, 1, 0);
  }
}

static void domains_and_bindings(void) {
  CHECK_STR(textdomain(0), "messages");
  /* Kept in a variable to compare pointers: an untranslated message comes back as the very
     argument, not as a copy. */
  const char *hello = "Hello";
  CHECK(gettext(hello) == hello); /* nothing bound */
  CHECK(bindtextdomain("app", 0) == 0);
  CHECK_STR(bindtextdomain("app", dir1), dir1);
  CHECK_STR(bindtextdomain("app", 0), dir1);
  CHECK_STR(bindtextdomain("other", dir1), dir1);
  CHECK(bindtextdomain(0, dir1) == 0);
  CHECK_STR(textdomain("app"), "app");
  CHECK_STR(textdomain(0), "app");

  /* The C locale translates nothing. */
  CHECK(gettext(hello) == hello);
  CHECK_STR(setlocale(LC_ALL, "de_DE.UTF-8"), "de_DE.UTF-8");
  CHECK_STR(gettext("Hello"), "Hallo");
  CHECK_STR(gettext("Goodbye"), "Goodbye");
  CHECK_STR(dgettext("other", "Hello"), "Servus");
  CHECK_STR(dgettext("unbound", "Hello"), "Hello");
  /* The category picks the subdirectory, so the same domain and key give "Zeit" from LC_TIME and
     "Hallo" from LC_MESSAGES. */
  CHECK_STR(dcgettext("app", "Hello", LC_TIME), "Zeit");
  CHECK_STR(dcgettext(0, "Hello", LC_MESSAGES), "Hallo");
  CHECK_STR(dcgettext("app", "Hello", LC_CTYPE), "Hello"); /* no such catalog */
  CHECK_STR(dcgettext("app", "Hello", LC_ALL), "Hello");
  CHECK(gettext(0) == 0);

  /* Another directory for the same domain takes over; the first comes back. */
  CHECK_STR(bindtextdomain("app", dir2), dir2);
  CHECK_STR(gettext("Hello"), "Guten Tag");
  CHECK_STR(bindtextdomain("app", dir1), dir1);
  CHECK_STR(gettext("Hello"), "Hallo");

  /* Per-category locale: LC_TIME alone in C gives no LC_TIME catalog. */
  CHECK_STR(setlocale(LC_TIME, "C"), "C");
  CHECK_STR(dcgettext("app", "Hello", LC_TIME), "Hello");
  CHECK_STR(gettext("Hello"), "Hallo");

  /* errno survives every path. */
  errno = 4321;
  gettext("Hello"); CHECK_INT(errno, 4321);
  gettext("missing"); CHECK_INT(errno, 4321);
  dgettext("unbound", "x"); CHECK_INT(errno, 4321);
  ngettext("a", "b", 3); CHECK_INT(errno, 4321);

  /* Limits. */
  char long_name[300];
  /* 256 characters are one too many for a domain name; cut to 255 below, the same name is
     accepted. */
  memset(long_name, 'd', 256); long_name[256] = 0;
  errno = 0;
  CHECK(bindtextdomain(long_name, dir1) == 0);
  CHECK_INT(errno, EINVAL);
  CHECK(textdomain(long_name) == 0);
  CHECK_STR(dgettext(long_name, "Hello"), "Hello");
  long_name[255] = 0;
  CHECK_STR(bindtextdomain(long_name, dir1), dir1);
  static char long_dir[4200];
  memset(long_dir, 'x', 4096); long_dir[4096] = 0;
  errno = 0;
  /* A refused directory leaves the earlier binding in place, as the lookup after it shows. */
  CHECK(bindtextdomain("app", long_dir) == 0);
  CHECK_INT(errno, EINVAL);
  CHECK_STR(gettext("Hello"), "Hallo");

  errno = 0;
  /* The return value is null for accepted and refused codesets alike, so errno is what tells them
     apart. */
  CHECK(bind_textdomain_codeset("app", "UTF-8") == 0);
  CHECK(bind_textdomain_codeset("app", "utf-8") == 0);
  CHECK_INT(errno, 0);
  CHECK(bind_textdomain_codeset("app", "ISO-8859-1") == 0);
  CHECK_INT(errno, EINVAL);
  CHECK_STR(gettext("Hello"), "Hallo");
}

static void plurals(void) {
  /* A form that cannot be used falls back to the original texts, singular for n = 1 and plural
     otherwise. "shortforms" at 3 selects form 2, but only two are stored, so "dogs" comes back.
     Without a header or a usable rule, form 0 serves n = 1 and form 1 the rest. */
  static const struct { const char *domain; unsigned long n; const char *text; } cases[] = {
      {"app", 1, "eine Datei"}, {"app", 0, "%lu Dateien"}, {"app", 2, "%lu Dateien"},
      {"app", 1000000, "%lu Dateien"},
      {"badrule", 1, "Hund"}, {"badrule", 2, "dogs"},          /* 2 is not below nplurals */
      {"divzero", 1, "dog"}, {"divzero", 5, "dogs"},
      {"noheader", 1, "Hund"}, {"noheader", 0, "Hunde"},
      {"norule", 1, "Hund"}, {"norule", 7, "Hunde"},
      {"shortforms", 1, "Hund"}, {"shortforms", 2, "Hunde"}, {"shortforms", 3, "dogs"},
      {"zeroforms", 5, "Hund"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    bindtextdomain(cases[i].domain, dir1);
    /* strcmp is nonzero for the domains other than "app", which hold the dog entry. */
    const char *id = strcmp(cases[i].domain, "app") ? "dog" : "one file";
    const char *plural = strcmp(cases[i].domain, "app") ? "dogs" : "%lu files";
    const char *s = dngettext(cases[i].domain, id, plural, cases[i].n);
    if (strcmp(s, cases[i].text)) {
      CHECK_NOTE(cases[i].domain); CHECK_NOTE(" n="); CHECK_NOTE_NUM(cases[i].n); CHECK_NOTE(": ");
      CHECK_STR(s, cases[i].text);
    }
  }
  CHECK_STR(ngettext("one file", "%lu files", 4), "%lu Dateien");
  CHECK_STR(ngettext("no such", "no such things", 1), "no such");
  CHECK_STR(ngettext("no such", "no such things", 2), "no such things");
  /* The 3 is the count and the 6 the category. On Linux 6 is LC_ALL, which names no single
     category, so the original plural returns. */
  CHECK_STR(dcngettext("app", "one file", "%lu files", 3, 6), "%lu files");
  /* An entry with one form has no second one: the forms never run on
   * into the strings stored after the entry. */
  CHECK_STR(ngettext("Hello", "Hellos", 1), "Hallo");
  CHECK_STR(ngettext("Hello", "Hellos", 2), "Hellos");

  /* A catalog in the other byte order, found by language alone. */
  CHECK_STR(setlocale(LC_MESSAGES, "pl_PL.UTF-8"), "pl_PL.UTF-8");
  CHECK_STR(gettext("Hello"), "Hej");
  CHECK_STR(ngettext("apple", "apples", 1), "jablko");
  CHECK_STR(ngettext("apple", "apples", 4), "jablka");
  /* The rule is n==1 ? 0 : n<5 ? 1 : 2, so 4 still takes the second form and 5 is the first count
     to take the third. */
  CHECK_STR(ngettext("apple", "apples", 5), "jablek");
  setlocale(LC_MESSAGES, "de_DE.UTF-8");
}

static void search_order(void) {
  /* Territory outranks modifier: "yy_YY.UTF-8@mod" finds yy_YY although yy@mod exists. The codeset
     is not part of the directory name, so "vv_VV.UTF-8" stays untranslated despite a directory of
     exactly that name. */
  static const struct { const char *locale, *found; } cases[] = {
      {"xx_XX.UTF-8@mod", "xx_XX@mod"}, {"xx_XX@mod", "xx_XX@mod"}, {"xx_XX.UTF-8", "xx_XX"},
      {"xx_QQ@mod", "xx@mod"}, {"xx_QQ.UTF-8", "xx"}, {"xx", "xx"},
      {"yy_YY.UTF-8@mod", "yy_YY"}, {"yy_QQ.ISO-8859-1@mod", "yy@mod"}, {"yy_QQ", "yy"},
      {"zz.UTF-8@mod", "zz@mod"}, {"zz@other", "zz"}, {"ww_WW@mod", "ww"},
      {"vv@mod", "vv@mod"}, {"vv_VV.UTF-8", "where"}, {"uu_UU", "where"},
  };
  bindtextdomain("stage", dir1);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    /* The C locale serves as the base and is taken over by the outer newlocale, so only l has to
       be freed. */
    locale_t l = newlocale(LC_MESSAGES_MASK, cases[i].locale, newlocale(LC_ALL_MASK, "C", 0));
    locale_t old = uselocale(l);
    const char *s = dgettext("stage", "where");
    if (strcmp(s, cases[i].found)) { CHECK_NOTE(cases[i].locale); CHECK_NOTE(": "); CHECK_STR(s, cases[i].found); }
    /* The old locale goes back first, because a locale still in use must not be freed. */
    uselocale(old);
    freelocale(l);
  }
}

/* Looks up once under the global locale and once under a locale of its own. The results are read
   after the join, so the strings have to outlive the thread. */
static void *thread_main(void *arg) {
  const char **out = arg;
  out[0] = gettext("Hello");
  locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", 0);
  uselocale(de);
  out[1] = gettext("Hello");
  return 0;
}

static void threads(void) {
  setlocale(LC_ALL, "C");
  const char *seen[2] = {0, 0};
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, thread_main, seen), 0);
  pthread_join(t, 0);
  CHECK_STR(seen[0], "Hello");
  CHECK_STR(seen[1], "Hallo");
  /* The other thread's uselocale must not have changed what this thread sees. */
  CHECK_STR(gettext("Hello"), "Hello");
}

/* Threads load one catalog at the same time while another switches the
 * global locale: every answer is one of the two texts. */
static pthread_barrier_t race_start;
static volatile int race_stop;

/* Runs in two phases. With its own German locale, all 2000 lookups must give "Hallo" whatever the
   global locale does; after going back to the global locale, either text is right until race_stop
   is set. Each thread counts errors in its own slot, so the counters need no lock. */
static void *race_reader(void *arg) {
  int *bad = arg;
  locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", 0);
  uselocale(de);
  pthread_barrier_wait(&race_start);
  for (int i = 0; i < 2000; i++)
    if (strcmp(dgettext("race", "Hello"), "Hallo")) (*bad)++;
  uselocale(LC_GLOBAL_LOCALE);
  while (!race_stop) {
    const char *s = dgettext("race", "Hello");
    if (strcmp(s, "Hallo") && strcmp(s, "Hello")) (*bad)++;
  }
  return 0;
}

static void races(void) {
  bindtextdomain("race", dir1);
  enum { readers = 6 };
  pthread_t t[readers];
  int bad[readers] = {0};
  /* The extra place is for the main thread, so the six readers and the locale switching start
     together. */
  pthread_barrier_init(&race_start, 0, readers + 1);
  for (int i = 0; i < readers; i++) CHECK_INT(pthread_create(&t[i], 0, race_reader, &bad[i]), 0);
  pthread_barrier_wait(&race_start);
  /* Even steps select German and odd ones C, so the last step, 1999, leaves C. */
  for (int i = 0; i < 2000; i++) setlocale(LC_ALL, i & 1 ? "C" : "de_DE.UTF-8");
  race_stop = 1;
  for (int i = 0; i < readers; i++) {
    pthread_join(t[i], 0);
    CHECK_INT(bad[i], 0);
  }
  setlocale(LC_ALL, "C");
}

/* A table that fits a test of four bytes per entry but not the real eight:
 * entry 5 of 10 lies past the end of a 64-byte file.  Its length word (4)
 * is inside, its offset word (0) outside; read anyway, the key below would
 * match the file's first four bytes. */
static void table_past_end(void) {
  unsigned char b[64];
  memset(b, 0, sizeof b);
  /* Ten entries from offset 20 end at 60 if counted as four bytes each, which fits in 64, but
     really end at 100. Entry 5, the middle one a binary search starts with, begins at 20 + 5 * 8 =
     60. */
  uint32_t w[] = {0x950412de, 0, 10, 20, 20};
  memcpy(b, w, sizeof w);
  uint32_t four = 4;
  memcpy(b + 60, &four, 4);
  char path[4096];
  size_t n = strlen(dir1);
  memcpy(path, dir1, n);
  memcpy(path + n, "/de_DE/LC_MESSAGES/past.mo", 27);
  CHECK_INT(fixture_write(path, b, sizeof b), 0);
  bindtextdomain("past", dir1);
  setlocale(LC_ALL, "de_DE.UTF-8");
  /* These are the bytes of 0x950412de in little-endian order, as they stand at the start of the
     file, where an offset of 0 would point. */
  static const char key[] = "\xde\x12\x04\x95";
  /* Equal pointers mean that no translation was found. */
  CHECK(dgettext("past", key) == key);
  setlocale(LC_ALL, "C");
}

int main(void) {
  unsetenv("LC_ALL"); unsetenv("LANG"); unsetenv("LC_MESSAGES"); unsetenv("TARN_LOCPATH");
  if (!fixture_dir()) CHECK_SKIP("no scratch directory");
  char a[4096], b[4096];
  /* Copied into arrays of its own, so later calls of fixture_path cannot change the two
     directories. */
  strcpy(a, fixture_path("one")); strcpy(b, fixture_path("two"));
  dir1 = a; dir2 = b;
  setup();
  domains_and_bindings();
  plurals();
  search_order();
  threads();
  races();
  table_past_end();
  fixture_remove();
  return check_finish();
}
