/* Locale files found through TARN_LOCPATH: .mo catalogs whose translations
 * replace the C texts of nl_langinfo, strftime, strerror and strsignal;
 * both byte orders; malformed files give the untranslated texts. */
#define _GNU_SOURCE
#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "check.h"
#include "locale/locale_fixture.h"

/* Builds a scratch directory of catalogs, points TARN_LOCPATH at it, and checks which texts come
   out translated. This table is the main catalog: its keys are the C texts themselves, including
   the date format behind %c. It has no entry for "Monday", which shows the fallback for a single
   text, and it maps "." to "," to show that the radix character ignores the catalog. A second
   catalog is written byte-swapped, and small hand-made ones are damaged in one place each. The
   files and the variable must be in place before the checks load a locale. */
static const struct mo_entry german[] = {
    MO("", "Content-Type: text/plain; charset=UTF-8\n"),
    MO("Sunday", "Sonntag"),
    MO("Sun", "So"),
    MO("January", "Januar"),
    MO("AM", "vorm."),
    MO("%a %b %e %T %Y", "%A, %e. %B %Y"),
    MO(".", ","),
    MO("^[yY]", "^[jJyY]"),
    MO("yes", "ja"),
    MO("No such file or directory", "Datei oder Verzeichnis nicht gefunden"),
    MO("Segmentation fault", "Speicherzugriffsfehler"),
};

/* Stores in native byte order; memcpy allows an offset of any alignment. The caller keeps at + 4
   inside the buffer. */
static void put32(unsigned char *b, size_t at, uint32_t v) { memcpy(b + at, &v, 4); }

/* A valid one-entry catalog ("Sunday" -> "Dimanche"), then damaged. */
static size_t small_catalog(unsigned char *b) {
  /* The header takes 28 bytes, then come one source entry at 28 and one translation entry at 36,
     each a length and an offset. "Sunday" with its NUL fills 44 to 50, "Dimanche" with its NUL 51
     to 59, so the size is 60. The buffer must hold 128 bytes. */
  memset(b, 0, 128);
  put32(b, 0, 0x950412de);
  put32(b, 8, 1); put32(b, 12, 28); put32(b, 16, 36);
  put32(b, 28, 6); put32(b, 32, 44);
  put32(b, 36, 8); put32(b, 40, 51);
  memcpy(b + 44, "Sunday", 7);
  memcpy(b + 51, "Dimanche", 9);
  return 60;
}

/* Rebuilds the good catalog before each change, so that a file carries one kind of damage.
   fixture_write creates no directories, so a mo_write into locs has to come first. */
static void write_damaged(void) {
  unsigned char b[128];
  size_t n = small_catalog(b);
  CHECK_INT(fixture_write(fixture_path("locs/ok_OK"), b, n), 0);
  /* At 8 bytes an entry, this count gives a table size that wraps to 0 in 32 bits. */
  n = small_catalog(b); put32(b, 8, 0x40000000);          /* string count far too large */
  CHECK_INT(fixture_write(fixture_path("locs/count_BAD"), b, n), 0);
  n = small_catalog(b); put32(b, 12, 30);                  /* misaligned table */
  CHECK_INT(fixture_write(fixture_path("locs/align_BAD"), b, n), 0);
  n = small_catalog(b); put32(b, 40, 4000);                /* translation outside the file */
  CHECK_INT(fixture_write(fixture_path("locs/offset_BAD"), b, n), 0);
  /* Byte 44 + 7 is the 'D' of "Dimanche", where the terminator should be. */
  n = small_catalog(b); put32(b, 28, 7);                   /* source length past its NUL */
  CHECK_INT(fixture_write(fixture_path("locs/length_BAD"), b, n), 0);
  n = small_catalog(b);                                    /* translation runs to the end */
  /* Leaving out byte 59 removes the last NUL, so the translation has no terminator inside the
     file. */
  CHECK_INT(fixture_write(fixture_path("locs/end_BAD"), b, n - 1), 0);
  /* Twelve bytes end inside the 28-byte header, before the table offsets. */
  CHECK_INT(fixture_write(fixture_path("locs/short_BAD"), b, 12), 0);
}

static void translated_texts(void) {
  CHECK_STR(setlocale(LC_ALL, "de_DE.UTF-8"), "de_DE.UTF-8");
  CHECK_STR(nl_langinfo(CODESET), "UTF-8");
  CHECK_STR(nl_langinfo(DAY_1), "Sonntag");
  CHECK_STR(nl_langinfo(DAY_2), "Monday");
  CHECK_STR(nl_langinfo(ABDAY_1), "So");
  CHECK_STR(nl_langinfo(MON_1), "Januar");
  CHECK_STR(nl_langinfo(YESEXPR), "^[jJyY]");
  CHECK_STR(nl_langinfo(YESSTR), "ja");
  CHECK_STR(nl_langinfo(RADIXCHAR), "."); /* numeric texts are never translated */
  CHECK_STR(strerror(ENOENT), "Datei oder Verzeichnis nicht gefunden");
  CHECK_STR(strerror(EINVAL), "Invalid argument");
  CHECK_STR(strsignal(SIGSEGV), "Speicherzugriffsfehler");

  struct tm tm;
  memset(&tm, 0, sizeof tm);
  /* 7 January 2024, a Sunday, at 9 o'clock; tm_year counts from 1900 and tm_mon from 0. */
  tm.tm_year = 124; tm.tm_mon = 0; tm.tm_mday = 7; tm.tm_wday = 0; tm.tm_hour = 9;
  char buf[128];
  CHECK(strftime(buf, sizeof buf, "%A %a %B %p", &tm) > 0);
  CHECK_STR(buf, "Sonntag So Januar vorm.");
  CHECK(strftime(buf, sizeof buf, "%c", &tm) > 0);
  /* %e pads the day with a space, which gives two spaces after the comma. */
  CHECK_STR(buf, "Sonntag,  7. Januar 2024");

  /* Category by category, and through a locale object. */
  CHECK_STR(setlocale(LC_ALL, "C"), "C");
  CHECK_STR(strerror(ENOENT), "No such file or directory");
  CHECK_STR(setlocale(LC_TIME, "de_DE.UTF-8"), "de_DE.UTF-8");
  /* The third of the six names is LC_TIME; the messages and the codeset therefore stay those of
     "C" below. */
  CHECK_STR(setlocale(LC_ALL, 0), "C;C;de_DE.UTF-8;C;C;C");
  CHECK_STR(nl_langinfo(DAY_1), "Sonntag");
  CHECK_STR(strerror(ENOENT), "No such file or directory");
  CHECK_STR(nl_langinfo(CODESET), "ASCII");
  setlocale(LC_ALL, "C");
  locale_t de = newlocale(LC_MESSAGES_MASK, "de_DE.UTF-8", newlocale(LC_ALL_MASK, "C", 0));
  CHECK(de != 0);
  CHECK_STR(strerror_l(ENOENT, de), "Datei oder Verzeichnis nicht gefunden");
  /* Only LC_MESSAGES was taken from the German catalog; day names belong to LC_TIME. */
  CHECK_STR(nl_langinfo_l(DAY_1, de), "Sunday");
  CHECK_STR(nl_langinfo_l(YESSTR, de), "ja");
  uselocale(de);
  CHECK_STR(strerror(ENOENT), "Datei oder Verzeichnis nicht gefunden");
  /* The thread has to leave de before it is freed. */
  uselocale(LC_GLOBAL_LOCALE);
  CHECK_STR(strerror(ENOENT), "No such file or directory");
  freelocale(de);
}

static void byte_orders_and_damage(void) {
  /* ok_OK is the undamaged form of the _BAD files, so its "Dimanche" shows that their fallback
     comes from the damage and not from the builder. */
  static const struct { const char *name; const char *day; } cases[] = {
      {"sw_SW", "Jumapili"}, {"ok_OK", "Dimanche"}, {"count_BAD", "Sunday"}, {"align_BAD", "Sunday"},
      {"offset_BAD", "Sunday"}, {"length_BAD", "Sunday"}, {"end_BAD", "Sunday"}, {"short_BAD", "Sunday"},
      {"missing_XX", "Sunday"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    locale_t l = newlocale(LC_ALL_MASK, cases[i].name, 0);
    CHECK(l != 0);
    if (!l) continue;
    const char *s = nl_langinfo_l(DAY_1, l);
    if (strcmp(s, cases[i].day)) { CHECK_NOTE(cases[i].name); CHECK_NOTE(": "); CHECK_STR(s, cases[i].day); }
    /* Even when no usable catalog is found, the locale is created and keeps the requested name. */
    CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), l), cases[i].name);
    CHECK_STR(nl_langinfo_l(ABDAY_1, l), "Sun");
    freelocale(l);
  }
}

int main(void) {
  unsetenv("LC_ALL"); unsetenv("LANG"); unsetenv("LC_MESSAGES"); unsetenv("LC_TIME");
  /* fixture_path puts fixture_root in front of its names, so the directory must be made first. */
  if (!fixture_dir()) CHECK_SKIP("no scratch directory");
  static const struct mo_entry swahili[] = {MO("Sunday", "Jumapili"), MO("Monday", "Jumatatu")};
  CHECK_INT(mo_write(fixture_path("locs/de_DE.UTF-8"), german, sizeof german / sizeof german[0], 0), 0);
  CHECK_INT(mo_write(fixture_path("locs/sw_SW"), swahili, 2, 1), 0);
  write_damaged();
  /* Directories that do not exist or are too long are passed over. */
  static char path[1024];
  char longdir[300];
  memset(longdir, 'd', sizeof longdir - 1);
  longdir[sizeof longdir - 1] = 0;
  size_t n = 0;
  const char *parts[] = {"/nonexistent:", longdir, "::", fixture_path("locs")};
  /* The real directory comes last, after a nonexistent one, one of 299 characters and an empty
     element, so the lookup has to get past them to succeed. */
  for (int i = 0; i < 4; i++) { size_t m = strlen(parts[i]); memcpy(path + n, parts[i], m); n += m; }
  path[n] = 0;
  setenv("TARN_LOCPATH", path, 1);
  translated_texts();
  byte_orders_and_damage();
  fixture_remove();
  return check_finish();
}
