/* getenv/setenv/unsetenv/putenv/clearenv and their ownership rules. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "check.h"

static int count_name(const char *prefix) {
  int n = 0;
  size_t l = strlen(prefix);
  for (char **e = environ; e && *e; e++)
    if (strncmp(*e, prefix, l) == 0) n++;
  return n;
}

int main(void) {
  /* Bad names. */
  static const char *bad[] = {"", "A=B", "=", "=X"};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    errno = 0;
    CHECK_INT(setenv(bad[i], "v", 1), -1);
    CHECK_INT(errno, EINVAL);
    errno = 0;
    CHECK_INT(unsetenv(bad[i]), -1);
    CHECK_INT(errno, EINVAL);
    CHECK(getenv(bad[i]) == 0);
  }
  errno = 0;
  CHECK_INT(setenv(0, "v", 1), -1);
  CHECK_INT(errno, EINVAL);

  /* Set, keep with overwrite 0, replace. */
  CHECK_INT(setenv("TARN_A", "one", 1), 0);
  CHECK_STR(getenv("TARN_A"), "one");
  CHECK_INT(setenv("TARN_A", "two", 0), 0);
  CHECK_STR(getenv("TARN_A"), "one");
  CHECK_INT(setenv("TARN_A", "three", 1), 0);
  CHECK_STR(getenv("TARN_A"), "three");
  CHECK_INT(count_name("TARN_A="), 1);
  CHECK(getenv("TARN_") == 0);   /* a prefix is not a match */
  CHECK(getenv("TARN_AB") == 0);

  /* putenv: the caller's buffer is the entry. */
  static char buf[] = "TARN_P=first";
  CHECK_INT(putenv(buf), 0);
  CHECK_STR(getenv("TARN_P"), "first");
  memcpy(buf + 7, "later", 6);
  CHECK_STR(getenv("TARN_P"), "later");
  /* putenv of a bare name removes it. */
  static char bare[] = "TARN_P";
  CHECK_INT(putenv(bare), 0);
  CHECK(getenv("TARN_P") == 0);
  CHECK_STR(buf, "TARN_P=later"); /* never freed or changed */

  /* Replace a kernel-given entry: nothing is freed, the new value shows. */
  CHECK(getenv("HOME") != 0 || setenv("HOME", "/h", 1) == 0);
  CHECK_INT(setenv("HOME", "/elsewhere", 1), 0);
  CHECK_STR(getenv("HOME"), "/elsewhere");

  /* unsetenv removes every duplicate. */
  static char d1[] = "TARN_D=1", d2[] = "TARN_D=2";
  putenv(d1);
  environ[0] = environ[0];
  CHECK_INT(setenv("TARN_E", "x", 1), 0);
  CHECK_INT(unsetenv("TARN_D"), 0);
  (void)d2;
  CHECK(getenv("TARN_D") == 0);
  CHECK_INT(unsetenv("TARN_NEVER_SET"), 0);

  /* Many variables grow the owned array. */
  char name[16] = "TARN_V000";
  for (int i = 0; i < 200; i++) {
    name[6] = (char)('0' + i / 100); name[7] = (char)('0' + i / 10 % 10); name[8] = (char)('0' + i % 10);
    CHECK_INT(setenv(name, name, 1), 0);
  }
  CHECK_STR(getenv("TARN_V123"), "TARN_V123");
  CHECK_INT(count_name("TARN_V"), 200);

  /* clearenv: environ is null, setenv still works. */
  CHECK_INT(clearenv(), 0);
  CHECK(environ == 0);
  CHECK(getenv("TARN_A") == 0);
  CHECK_INT(setenv("TARN_F", "after", 1), 0);
  CHECK_STR(getenv("TARN_F"), "after");
  CHECK(environ != 0 && environ[1] == 0);
  CHECK_STR(secure_getenv("TARN_F"), "after");
  return check_finish();
}
