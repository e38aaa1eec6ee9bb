/* strptime over a table of inputs, and getdate with a DATEMSK template file. */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include "../check.h"

/* Runs strptime over a table of inputs and compares the stopping point and eight struct tm fields,
   then takes getdate through its error codes and a template file. UNSET is put in those fields
   before a parse and also stands in the table for "not touched", so a field written by mistake is
   caught as well as a wrong one. It must therefore be a value no row expects as a result. The
   getdate part depends on order, since DATEMSK and the file named templates carry over from one
   step to the next. */
#define UNSET (-99)

/* The numbers are in struct tm units: year 124 is 2024, month 2 is March, and yday counts from
   zero, so "366" under %j gives 365. */
struct expected {
  const char *input, *format;
  int consumed; /* characters consumed, -1 for failure */
  int year, mon, mday, hour, min, sec, wday, yday;
};

static void test_table(void) {
  /* Two-digit years split at 69: "69" is 1969 and "68" is 2068, stored as 168. When %y and %Y both
     appear, the later one wins: "1999 12" ends as 2012. A conversion stops at its own digit limit,
     so %Y takes 1234 out of "123456", and %w takes the 6 of "65". %U and %W consume digits but set
     no field. In the last row the hour and minute stay set although the seconds fail, so a failed
     parse is not undone. */
  static const struct expected cases[] = {
    {"2024-03-05 13:07:09", "%Y-%m-%d %H:%M:%S", 19, 124, 2, 5, 13, 7, 9, UNSET, UNSET},
    {"12", "%y", 2, 112, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"69", "%y", 2, 69, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"68", "%y", 2, 168, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"1969", "%C%y", 4, 69, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"20", "%C", 2, 100, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"12 1999", "%y %Y", 7, 99, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"1999 12", "%Y %y", 7, 112, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"-44", "%Y", 3, -1944, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"123456", "%Y", 4, 1234 - 1900, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"123456", "%6Y", 6, 123456 - 1900, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"12 am", "%I %p", 5, UNSET, UNSET, UNSET, 0, UNSET, UNSET, UNSET, UNSET},
    {"12 pm", "%I %p", 5, UNSET, UNSET, UNSET, 12, UNSET, UNSET, UNSET, UNSET},
    {"01 PM", "%I %p", 5, UNSET, UNSET, UNSET, 13, UNSET, UNSET, UNSET, UNSET},
    {"0", "%j", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"366", "%j", 3, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, 365},
    {"367", "%j", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"24", "%H", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"60", "%S", 2, UNSET, UNSET, UNSET, UNSET, UNSET, 60, UNSET, UNSET},
    {"123", "%H", 2, UNSET, UNSET, UNSET, 12, UNSET, UNSET, UNSET, UNSET},
    {"7", "%w", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"65", "%w", 1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, 6, UNSET},
    {" 5", "%d", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {" 5", " %e", 2, UNSET, UNSET, 5, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"tuesday MARCH", "%A %B", 13, UNSET, 2, UNSET, UNSET, UNSET, UNSET, 2, UNSET},
    {"Tue,Mar", "%a,%b", 7, UNSET, 2, UNSET, UNSET, UNSET, UNSET, 2, UNSET},
    {"Sept", "%b", 3, UNSET, 8, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"Xyz", "%a", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"Tue Mar  5 13:07:09 2024", "%c", 24, 124, 2, 5, 13, 7, 9, 2, UNSET},
    {"03/05/24 01:07:09 PM", "%D %r", 20, 124, 2, 5, 13, 7, 9, UNSET, UNSET},
    {"13:07 13:07:09", "%R %T", 14, UNSET, UNSET, UNSET, 13, 7, 9, UNSET, UNSET},
    {"03/05/24|13:07:09", "%x|%X", 17, 124, 2, 5, 13, 7, 9, UNSET, UNSET},
    {"a \t\n b%c", "a %n%tb%%c", 8, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"10 52", "%U %W", 5, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"x", "X", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"2024", "%Ey", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"2024-03-05", "%F", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"1", "%s", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"5", "%", -1, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET, UNSET},
    {"12:3x", "%H:%M:%S", -1, UNSET, UNSET, UNSET, 12, 3, UNSET, UNSET, UNSET},
  };
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    const struct expected *e = &cases[i];
    struct tm tm;
    /* Filled again for each row, so nothing is left over from the one before. */
    tm.tm_year = tm.tm_mon = tm.tm_mday = tm.tm_hour = tm.tm_min = tm.tm_sec = tm.tm_wday = tm.tm_yday = UNSET;
    const char *end = strptime(e->input, e->format, &tm);
    int before = check_failures;
    /* A null result is mapped to -1; otherwise the distance from the start gives the characters
       consumed. */
    CHECK_INT(end ? end - e->input : -1, e->consumed);
    CHECK_INT(tm.tm_year, e->year);
    CHECK_INT(tm.tm_mon, e->mon);
    CHECK_INT(tm.tm_mday, e->mday);
    CHECK_INT(tm.tm_hour, e->hour);
    CHECK_INT(tm.tm_min, e->min);
    CHECK_INT(tm.tm_sec, e->sec);
    CHECK_INT(tm.tm_wday, e->wday);
    CHECK_INT(tm.tm_yday, e->yday);
    if (check_failures != before) {
      CHECK_NOTE("  input \""); CHECK_NOTE(e->input); CHECK_NOTE("\" format \""); CHECK_NOTE(e->format); CHECK_NOTE("\"\n");
    }
  }
}

/* Creates or truncates a file in the current directory, so the test needs a writable one. The file
   is not removed afterwards. */
static void write_file(const char *name, const char *text) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  CHECK(fd >= 0);
  CHECK_INT(write(fd, text, strlen(text)), (long)strlen(text));
  close(fd);
}

static void test_getdate(void) {
  /* With no DATEMSK at all, getdate reports 1; a template file that cannot be opened, below, gives
     2. */
  unsetenv("DATEMSK");
  CHECK(getdate("2024-03-05") == NULL);
  CHECK_INT(getdate_err, 1);

  setenv("DATEMSK", "no-such-template-file", 1);
  CHECK(getdate("2024-03-05") == NULL);
  CHECK_INT(getdate_err, 2);

  /* Templates are tried from the top. For "2024-03-05" the first takes 20 as the hour and then
     fails, as the next character is not a colon; the second matches. */
  write_file("templates", "%H:%M\n%Y-%m-%d\n%d %B %Y %H:%M\n");
  setenv("DATEMSK", "templates", 1);
  struct tm *tm = getdate("2024-03-05");
  CHECK(tm != NULL);
  /* Keeps a failed parse from turning into a null dereference; the CHECK above has already
     recorded it. */
  if (tm) {
    CHECK_INT(tm->tm_year, 124);
    CHECK_INT(tm->tm_mon, 2);
    CHECK_INT(tm->tm_mday, 5);
  }
  /* The whole input must match: trailing spaces are taken by the newline. */
  tm = getdate("5 March 2024 13:07   ");
  /* Only the third template fits: the first two stop at the space after the 5. */
  CHECK(tm != NULL);
  if (tm) {
    CHECK_INT(tm->tm_mon, 2);
    CHECK_INT(tm->tm_hour, 13);
    CHECK_INT(tm->tm_min, 7);
  }
  /* The first template matches "13:07", but "extra" is left over, so the line does not count as a
     match. The others fail too, which gives error 7, no matching template. */
  CHECK(getdate("13:07 extra") == NULL);
  CHECK_INT(getdate_err, 7);

  /* A directory opens but cannot be read. */
  setenv("DATEMSK", ".", 1);
  CHECK(getdate("13:07") == NULL);
  /* 5 means that reading the file failed, 2 that it could not be opened; both are accepted for a
     directory. */
  CHECK(getdate_err == 5 || getdate_err == 2);
}

int main(void) {
  test_table();
  test_getdate();
  return check_finish();
}
