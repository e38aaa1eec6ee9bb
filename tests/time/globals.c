/* The zone globals seen through copy relocations (a non-PIE program holds
 * its own copies; the library must update those). */
#include <stdlib.h>
#include <time.h>
#include "../check.h"

int main(void) {
  setenv("TZ", "EST5EDT", 1);
  tzset();
  CHECK_INT(timezone, 18000);
  CHECK_INT(daylight, 1);
  CHECK_STR(tzname[0], "EST");
  CHECK_STR(tzname[1], "EDT");
  setenv("TZ", "<+0530>-5:30", 1);
  time_t t = 0;
  struct tm *tm = localtime(&t);
  CHECK_INT(tm->tm_gmtoff, 19800);
  CHECK_INT(timezone, -19800);
  CHECK_INT(daylight, 0);
  CHECK_STR(tzname[0], "+0530");
  return check_finish();
}
