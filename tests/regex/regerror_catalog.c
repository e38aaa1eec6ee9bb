/* regerror translates its messages through the LC_MESSAGES catalog of the
 * current locale, and its length and truncation follow the translation. */
#include <locale.h>
#include <regex.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "locale/locale_fixture.h"

static const struct mo_entry german[] = {
  MO("", "Content-Type: text/plain; charset=UTF-8\n"),
  MO("Missing ']'", "Fehlendes ']'"),
  MO("Unknown error", "Unbekannter Fehler"),
};

int main(void) {
  unsetenv("LC_ALL"); unsetenv("LANG"); unsetenv("LC_MESSAGES");
  if (!fixture_dir()) CHECK_SKIP("no scratch directory");
  CHECK_INT(mo_write(fixture_path("locs/de_DE.UTF-8"), german, sizeof german / sizeof german[0], 0), 0);
  setenv("TARN_LOCPATH", fixture_path("locs"), 1);
  char buf[64];
  CHECK_INT(regerror(REG_EBRACK, NULL, buf, sizeof buf), 12);
  CHECK_STR(buf, "Missing ']'");
  if (!setlocale(LC_MESSAGES, "de_DE.UTF-8")) {
    fixture_remove();
    CHECK_SKIP("no catalog locale");
  }
  CHECK_INT(regerror(REG_EBRACK, NULL, buf, sizeof buf), 14);
  CHECK_STR(buf, "Fehlendes ']'");
  CHECK_INT(regerror(1000, NULL, buf, 6), 19);
  CHECK_STR(buf, "Unbek");
  /* A text without a translation stays English. */
  regerror(REG_NOMATCH, NULL, buf, sizeof buf);
  CHECK_STR(buf, "No match");
  setlocale(LC_MESSAGES, "C");
  regerror(REG_EBRACK, NULL, buf, sizeof buf);
  CHECK_STR(buf, "Missing ']'");
  fixture_remove();
  return check_finish();
}
