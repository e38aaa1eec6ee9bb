/* Locale records without files: setlocale's name rules and composite names,
 * the environment variables, the shared objects of newlocale, duplocale,
 * freelocale, uselocale per thread, nl_langinfo and localeconv. */
#define _GNU_SOURCE
#include <errno.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "check.h"

/* Drives the locale functions through names alone and compares the names, pointers and texts they
   report. The global locale and the environment are shared by the tests, so their order in main
   matters: the variables are cleared first, and the startup state is checked before anything has
   called setlocale. Some tests leave another global locale behind, and later ones set what they
   need or rely on the reset to "C" before them. Composite names list six categories in the order
   LC_CTYPE, LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY, LC_MESSAGES. */
static void clear_environment(void) {
  static const char *vars[] = {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE",
                               "LC_MONETARY", "LC_MESSAGES", "LANG", "TARN_LOCPATH"};
  for (size_t i = 0; i < sizeof vars / sizeof vars[0]; i++) unsetenv(vars[i]);
}

/* Must run before any other setlocale call, since its first three checks read the state the
   program starts with. */
static void start_state(void) {
  CHECK_STR(nl_langinfo(CODESET), "ASCII");
  CHECK_INT(MB_CUR_MAX, 1);
  CHECK_STR(setlocale(LC_ALL, 0), "C");
  /* With the variables cleared, "" selects C.UTF-8 for the character type. */
  CHECK_STR(setlocale(LC_CTYPE, ""), "C.UTF-8");
  CHECK_STR(nl_langinfo(CODESET), "UTF-8");
  CHECK_INT(MB_CUR_MAX, 4);
  wchar_t wc = 0;
  mbstate_t st;
  memset(&st, 0, sizeof st);
  CHECK_INT(mbrtowc(&wc, "\xc3\xa9", 2, &st), 2);
  /* 0xC3 gives the bits 3 and 0xA9 gives 0x29: 3 << 6 | 0x29 is 0xE9. */
  CHECK_HEX(wc, 0xe9);
  CHECK_STR(setlocale(LC_ALL, 0), "C.UTF-8;C;C;C;C;C");
  CHECK_STR(setlocale(LC_ALL, "C"), "C");
  CHECK_STR(setlocale(LC_ALL, ""), "C.UTF-8;C;C;C;C;C");
  /* Only LC_CTYPE tells C.UTF-8 from C; the other categories report "C". */
  CHECK_STR(setlocale(LC_ALL, "C.UTF-8"), "C.UTF-8;C;C;C;C;C");
  CHECK_STR(setlocale(LC_ALL, "POSIX"), "C");
  /* Numbers that are no category give null, and the query below shows that the locale can still be
     read afterwards. */
  CHECK(setlocale(7, "C") == 0);
  CHECK(setlocale(-1, "C") == 0);
  CHECK(setlocale(LC_ALL, 0) != 0);
}

/* Names that cannot be file names fall back to C.UTF-8; others are kept. */
static void name_rules(void) {
  /* The limit is 23 characters. A refused name does not make setlocale fail: it reads back as
     "C.UTF-8" for LC_CTYPE and "C" for LC_MESSAGES, just as the name C.UTF-8 itself does. */
  static const struct { const char *name; const char *ctype; const char *messages; } cases[] = {
      {"xx_YY.UTF-8", "xx_YY.UTF-8", "xx_YY.UTF-8"},
      {"a/b", "C.UTF-8", "C"},
      {"../x", "C.UTF-8", "C"},
      {".hidden", "C.UTF-8", "C"},
      {"abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw"}, /* 23 */
      {"abcdefghijklmnopqrstuvwx", "C.UTF-8", "C"},                                      /* 24 */
      {"C", "C", "C"},
      {"POSIX", "C", "C"},
      {"C.UTF-8", "C.UTF-8", "C"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    CHECK_STR(setlocale(LC_CTYPE, cases[i].name), cases[i].ctype);
    CHECK_STR(setlocale(LC_MESSAGES, cases[i].name), cases[i].messages);
    CHECK_STR(nl_langinfo(_NL_LOCALE_NAME(LC_MESSAGES)), cases[i].messages);
  }
  /* An unknown name behaves like C.UTF-8 but reports itself. */
  CHECK_STR(setlocale(LC_ALL, "xx_YY.UTF-8"), "xx_YY.UTF-8");
  CHECK_STR(nl_langinfo(CODESET), "UTF-8");
  CHECK_STR(nl_langinfo(_NL_LOCALE_NAME(LC_TIME)), "xx_YY.UTF-8");
  CHECK_STR(nl_langinfo(DAY_1), "Sunday");
}

static void composite_names(void) {
  /* The last part serves for the categories after it, and C.UTF-8 outside LC_CTYPE reads back as
     "C". */
  CHECK_STR(setlocale(LC_ALL, "C;xx;C.UTF-8"), "C;xx;C;C;C;C");
  CHECK_STR(setlocale(LC_ALL, "C;xx;C;C;C;C"), "C;xx;C;C;C;C");
  CHECK_STR(setlocale(LC_NUMERIC, 0), "xx");
  CHECK_STR(setlocale(LC_ALL, "aa;bb;cc;dd;ee;ff"), "aa;bb;cc;dd;ee;ff");
  CHECK_STR(setlocale(LC_MONETARY, 0), "ee");
  /* Six equal names are reported as one. */
  CHECK_STR(setlocale(LC_ALL, "aa;aa;aa;aa;aa;aa"), "aa");
  /* A part longer than 23 characters is skipped: the one before serves. */
  CHECK_STR(setlocale(LC_ALL, "xx;abcdefghijklmnopqrstuvwxyz;yy"), "xx");
  /* There is no earlier part to fall back on here, so the default takes over. */
  CHECK_STR(setlocale(LC_ALL, "abcdefghijklmnopqrstuvwxyz"), "C.UTF-8;C;C;C;C;C");
}

static void environment(void) {
  setenv("LANG", "la_LA", 1);
  setenv("LC_TIME", "ti_TI", 1);
  /* An empty LC_ALL counts as unset, so LC_TIME decides its own category and LANG the rest. */
  setenv("LC_ALL", "", 1);
  CHECK_STR(setlocale(LC_ALL, ""), "la_LA;la_LA;ti_TI;la_LA;la_LA;la_LA");
  CHECK_STR(setlocale(LC_TIME, ""), "ti_TI");
  setenv("LC_ALL", "al_AL", 1);
  CHECK_STR(setlocale(LC_ALL, ""), "al_AL");
  setenv("LC_ALL", "bad/name", 1);
  /* The refused LC_ALL value still wins: the result is the default and not LANG's la_LA. */
  CHECK_STR(setlocale(LC_ALL, ""), "C.UTF-8;C;C;C;C;C");
  /* locale_objects expects no variables when it passes "" to newlocale. */
  clear_environment();
  CHECK_STR(setlocale(LC_ALL, "C"), "C");
}

static void locale_objects(void) {
  locale_t c = newlocale(LC_ALL_MASK, "C", 0);
  CHECK(c != 0);
  /* Equal content gives the same pointer for these built-in locales, so identity can be compared
     directly. */
  CHECK(newlocale(LC_ALL_MASK, "POSIX", 0) == c);
  freelocale(c); /* shared: nothing happens */
  CHECK(newlocale(LC_ALL_MASK, "C", 0) == c);
  CHECK_STR(nl_langinfo_l(CODESET, c), "ASCII");

  locale_t u = newlocale(LC_ALL_MASK, "C.UTF-8", 0);
  CHECK(u != 0 && u != c);
  CHECK(newlocale(LC_CTYPE_MASK, "C.UTF-8", c) == u); /* a shared base is not overwritten */
  /* Changing the only category in which u differs from c leads back to the shared c. */
  CHECK(newlocale(LC_CTYPE_MASK, "C", u) == c);
  CHECK_STR(nl_langinfo_l(CODESET, u), "UTF-8");
  /* No variables set: the environment's choice is C.UTF-8 too. */
  CHECK(newlocale(LC_CTYPE_MASK, "", 0) == u);
  /* With an empty mask the name is not used, and without a base the result is the environment's
     choice, here u. */
  CHECK(newlocale(0, "ignored", 0) == u);

  locale_t x = newlocale(LC_TIME_MASK | LC_MESSAGES_MASK, "xx", c);
  CHECK(x != 0 && x != c && x != u);
  CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), x), "xx");
  CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_MESSAGES), x), "xx");
  CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_CTYPE), x), "C");
  /* A base of its own is changed in place. */
  CHECK(newlocale(LC_CTYPE_MASK, "yy", x) == x);
  CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_CTYPE), x), "yy");
  CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), x), "xx");
  /* LC_CTYPE came from "C" before; the unknown name "yy" brings UTF-8 with it. */
  CHECK_STR(nl_langinfo_l(CODESET, x), "UTF-8");
  freelocale(x);

  errno = 0;
  CHECK(newlocale(LC_ALL_MASK, 0, 0) == 0);
  CHECK_INT(errno, EINVAL);

  /* duplocale of the global locale takes a snapshot. */
  setlocale(LC_ALL, "C;C;gg");
  /* LC_TIME is "gg" at this point; the reset to "C" that follows must not reach the copy. */
  locale_t d = duplocale(LC_GLOBAL_LOCALE);
  setlocale(LC_ALL, "C");
  CHECK(d != 0);
  CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), d), "gg");
  CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), LC_GLOBAL_LOCALE), "C");
  locale_t d2 = duplocale(d);
  CHECK(d2 != 0 && d2 != d);
  CHECK_STR(nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), d2), "gg");
  freelocale(d);
  freelocale(d2);
  /* The global locale and null must both be accepted without effect. */
  freelocale(LC_GLOBAL_LOCALE);
  freelocale(0);
}

/* Fills three longs owned by the creating thread: its starting locale, then MB_CUR_MAX before and
   after choosing "C". The checks are left to the creator, which reads the array after the join. */
static void *thread_main(void *arg) {
  long *out = arg;
  out[0] = (long)uselocale(0);
  out[1] = (long)MB_CUR_MAX;
  uselocale(newlocale(LC_ALL_MASK, "C", 0));
  out[2] = (long)MB_CUR_MAX;
  return 0;
}

static void current_locale(void) {
  CHECK(uselocale(0) == LC_GLOBAL_LOCALE);
  locale_t u = newlocale(LC_ALL_MASK, "C.UTF-8", 0);
  /* The global locale is made to differ from u, so that MB_CUR_MAX tells which one is in force: 1
     for the global "C", 4 for u. */
  setlocale(LC_ALL, "C");
  CHECK(uselocale(u) == LC_GLOBAL_LOCALE);
  CHECK(uselocale(0) == u);
  CHECK_INT(MB_CUR_MAX, 4);
  CHECK_STR(nl_langinfo(CODESET), "UTF-8");
  CHECK_STR(nl_langinfo_l(CODESET, LC_GLOBAL_LOCALE), "ASCII");

  /* A new thread starts in the global locale; its choice stays its own. */
  long seen[3] = {0, 0, 0};
  pthread_t t;
  CHECK_INT(pthread_create(&t, 0, thread_main, seen), 0);
  pthread_join(t, 0);
  CHECK(seen[0] == (long)LC_GLOBAL_LOCALE);
  /* The creator is using u at this time, so 1 shows that the new thread did not inherit it. */
  CHECK_INT(seen[1], 1);
  CHECK_INT(seen[2], 1);
  CHECK(uselocale(0) == u);

  /* The global locale seen through LC_GLOBAL_LOCALE follows setlocale. */
  CHECK(uselocale(LC_GLOBAL_LOCALE) == u);
  CHECK_INT(MB_CUR_MAX, 1);
  setlocale(LC_CTYPE, "C.UTF-8");
  CHECK_INT(MB_CUR_MAX, 4);
  CHECK(uselocale(0) == LC_GLOBAL_LOCALE);
  setlocale(LC_ALL, "C");
}

static void langinfo_items(void) {
  /* Expects the global locale "C". Items without a text, even -1, must give an empty string and
     not null. */
  static const struct { nl_item item; const char *text; } items[] = {
      {RADIXCHAR, "."}, {THOUSEP, ""}, {ABDAY_1, "Sun"}, {ABDAY_7, "Sat"}, {DAY_1, "Sunday"},
      {DAY_4, "Wednesday"}, {DAY_7, "Saturday"}, {ABMON_1, "Jan"}, {ABMON_12, "Dec"},
      {MON_1, "January"}, {MON_9, "September"}, {MON_12, "December"}, {AM_STR, "AM"}, {PM_STR, "PM"},
      {D_T_FMT, "%a %b %e %T %Y"}, {D_FMT, "%m/%d/%y"}, {T_FMT, "%H:%M:%S"},
      {T_FMT_AMPM, "%I:%M:%S %p"}, {ERA, ""}, {ERA_D_FMT, "%m/%d/%y"}, {ALT_DIGITS, "0123456789"},
      {ERA_D_T_FMT, "%a %b %e %T %Y"}, {ERA_T_FMT, "%H:%M:%S"}, {CRNCYSTR, ""},
      {YESEXPR, "^[yY]"}, {NOEXPR, "^[nN]"}, {YESSTR, "yes"}, {NOSTR, "no"},
      {0x20031, ""}, {0x20032, ""}, {0x10002, ""}, {0x30000, ""}, {0x50004, ""}, {0x60000, ""},
      {0x7fff0000, ""}, {-1, ""}, {0, ""}, {13, ""}, {_NL_LOCALE_NAME(LC_COLLATE), "C"},
      {_NL_LOCALE_NAME(6), ""},
  };
  for (size_t i = 0; i < sizeof items / sizeof items[0]; i++) {
    const char *s = nl_langinfo(items[i].item);
    /* The null test comes first because strcmp needs a string. */
    if (!s || strcmp(s, items[i].text)) {
      CHECK_NOTE("item "); CHECK_NOTE_NUM(items[i].item); CHECK_NOTE(": ");
      CHECK_STR(s, items[i].text);
    }
  }
}

/* Round 0 runs in "C" and round 1 under an unknown name, which must not change the conventions.
   CHAR_MAX marks a numeric value as unspecified. */
static void conventions(void) {
  for (int round = 0; round < 2; round++) {
    struct lconv *lc = localeconv();
    CHECK_STR(lc->decimal_point, ".");
    CHECK_STR(lc->thousands_sep, "");
    CHECK_STR(lc->grouping, "");
    CHECK_STR(lc->int_curr_symbol, "");
    CHECK_STR(lc->currency_symbol, "");
    CHECK_STR(lc->mon_decimal_point, "");
    CHECK_STR(lc->negative_sign, "");
    CHECK_INT(lc->int_frac_digits, CHAR_MAX);
    CHECK_INT(lc->frac_digits, CHAR_MAX);
    CHECK_INT(lc->p_cs_precedes, CHAR_MAX);
    CHECK_INT(lc->n_sign_posn, CHAR_MAX);
    CHECK_INT(lc->int_n_sign_posn, CHAR_MAX);
    setlocale(LC_ALL, "xx_YY.UTF-8");
  }
  setlocale(LC_ALL, "C");
}

int main(void) {
  clear_environment();
  start_state();
  name_rules();
  composite_names();
  environment();
  locale_objects();
  current_locale();
  langinfo_items();
  conventions();
  return check_finish();
}
