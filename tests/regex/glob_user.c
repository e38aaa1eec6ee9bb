/* glob's "~root" and "~" without HOME come from the user database. */
#include <glob.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "check.h"

/* Expands tilde patterns with glob and compares the resulting path with pw_dir from getpwnam and
   getpwuid. HOME is unset before the plain "~" case, so the environment cannot supply the answer
   in place of the user database. */
int main(void) {
  struct passwd *root = getpwnam("root");
  if (!root) CHECK_SKIP("no root entry in the user database");
  glob_t g;
  CHECK_INT(glob("~root", GLOB_TILDE | GLOB_NOCHECK, 0, &g), 0);
  CHECK_INT(g.gl_pathc, 1);
  CHECK_STR(g.gl_pathv[0], root->pw_dir);
  globfree(&g);
  CHECK_INT(glob("~tarn-no-such-user-xyz", GLOB_TILDE_CHECK, 0, &g), GLOB_NOMATCH);
  struct passwd *me = getpwuid(getuid());
  if (me) {
    unsetenv("HOME");
    CHECK_INT(glob("~", GLOB_TILDE | GLOB_NOCHECK, 0, &g), 0);
    CHECK_STR(g.gl_pathv[0], me->pw_dir);
    globfree(&g);
  }
  return check_finish();
}
