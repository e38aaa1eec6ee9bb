/* glob over a small directory tree made here: wildcards in several
 * components, hidden files, marks, offsets, appending, no-check, escapes,
 * error reporting and the tilde. */
#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../check.h"

/* Builds a directory tree of its own under /tmp, runs glob on it and compares the paths found,
   then removes the tree. build_tree makes the new directory the current one, and the relative
   patterns in every test depend on that until remove_tree leaves it. Single calls are covered by a
   table; separate tests handle offsets and appending, error callbacks and the tilde, the last one
   building HOME from the absolute path in root. */
static char root[256];

static void make_file(const char *path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  CHECK(fd >= 0);
  if (fd >= 0) close(fd);
}

static void build_tree(void) {
  char pid[24]; int n = 0; long v = getpid();
  /* Digits come out lowest first and are copied back in reverse: 123 is held as "321". The process
     id keeps simultaneous runs apart. */
  do pid[n++] = (char)('0' + v % 10), v /= 10; while (v);
  strcpy(root, "/tmp/tarn-glob-");
  size_t l = strlen(root);
  while (n) root[l++] = pid[--n];
  root[l] = 0;
  CHECK_INT(mkdir(root, 0755), 0);
  CHECK_INT(chdir(root), 0);
  CHECK_INT(mkdir("d", 0755), 0);
  CHECK_INT(mkdir("d/sub", 0755), 0);
  make_file("d/a.c");
  make_file("d/b.c");
  make_file("d/.hidden.c");
  /* The name holds a real star, which lets the escape rows tell "\\*" from a wildcard. */
  make_file("d/we*ird");
  make_file("d/sub/x.c");
  make_file("d/sub/y.h");
  /* A link to a directory must be searched and marked like one; the dangling link below must still
     be listed, without a mark. */
  CHECK_INT(symlink("sub", "d/link"), 0);
  CHECK_INT(symlink("nowhere", "d/dangling"), 0);
}

static void remove_tree(void) {
  /* Has to name everything build_tree creates besides directories: rmdir removes only empty ones,
     so a forgotten file would leave the tree behind. Unlinking d/link removes the link, not sub. */
  static const char *files[] = {"d/a.c", "d/b.c", "d/.hidden.c", "d/we*ird", "d/sub/x.c", "d/sub/y.h", "d/link",
                                "d/dangling"};
  for (unsigned i = 0; i < sizeof files / sizeof files[0]; i++) unlink(files[i]);
  rmdir("d/sub");
  rmdir("d");
  /* Steps out of the tree before its top directory is removed. */
  chdir("/");
  rmdir(root);
}

/* Joins the results with spaces for one comparison. */
static const char *joined(const glob_t *g, size_t from) {
  /* Overwritten by the next call, and the joined paths must fit in it. */
  static char buf[1024];
  char *p = buf;
  /* gl_pathv starts with gl_offs null slots, which gl_pathc does not count. With an offset of 2
     and two paths, starting from 2 reads slots 2 and 3. */
  for (size_t i = from; i < g->gl_offs + g->gl_pathc; i++) {
    if (p != buf) *p++ = ' ';
    const char *s = g->gl_pathv[i] ? g->gl_pathv[i] : "(null)";
    size_t n = strlen(s);
    memcpy(p, s, n);
    p += n;
  }
  *p = 0;
  return buf;
}

struct glob_case {
  const char *pattern;
  int flags, result;
  /* The paths in sorted order with single spaces between them, or "" when glob is expected to
     fail. */
  const char *expect;
};

/* GLOB_PERIOD lets "*" find .hidden.c but not "." or "..", whereas the pattern "d/.*" lists those
   two as well. */
static const struct glob_case cases[] = {
  {"d/*.c", 0, 0, "d/a.c d/b.c"},
  {"d/*.c", GLOB_PERIOD, 0, "d/.hidden.c d/a.c d/b.c"},
  {"d/.*", 0, 0, "d/. d/.. d/.hidden.c"},
  {"d/*", GLOB_PERIOD, 0, "d/.hidden.c d/a.c d/b.c d/dangling d/link d/sub d/we*ird"},
  {"d/*/x.c", 0, 0, "d/link/x.c d/sub/x.c"},
  {"d/s?b/*.[ch]", 0, 0, "d/sub/x.c d/sub/y.h"},
  {"d/*", GLOB_MARK, 0, "d/a.c d/b.c d/dangling d/link/ d/sub/ d/we*ird"},
  {"d/su[a-c]", GLOB_MARK, 0, "d/sub/"},
  {"d/sub", GLOB_MARK, 0, "d/sub/"},
  {"d/*/", 0, 0, "d/link/ d/sub/"},
  {"d/a.c", 0, 0, "d/a.c"},
  {"d/dangling", 0, 0, "d/dangling"},
  {"d/nonexistent", 0, GLOB_NOMATCH, ""},
  {"d/nonexistent", GLOB_NOCHECK, 0, "d/nonexistent"},
  {"d/*.x", GLOB_NOCHECK, 0, "d/*.x"},
  {"d/*.x", 0, GLOB_NOMATCH, ""},
  {"d/we\\*ird", 0, 0, "d/we*ird"},
  {"d/we\\*i*", 0, 0, "d/we*ird"},
  {"d/we\\*ird", GLOB_NOESCAPE, GLOB_NOMATCH, ""},
  {"d/a.c/*", 0, GLOB_NOMATCH, ""},
  {"d//sub//*.h", 0, 0, "d//sub//y.h"},
  {"", 0, GLOB_NOMATCH, ""},
  {"", GLOB_NOCHECK, 0, ""},
  {"*", 0, 0, "d"},
  {"d/[a", 0, GLOB_NOMATCH, ""},
};

static int errfunc_calls, errfunc_errno;
static char errfunc_path[256];
/* What record_error returns to glob: 0 means carry on, anything else means stop. */
static int errfunc_result;

static int record_error(const char *path, int err) {
  errfunc_calls++;
  errfunc_errno = err;
  /* The last byte is never written and the array starts as zeros, so the copy stays terminated
     even for a long path. */
  strncpy(errfunc_path, path, sizeof errfunc_path - 1);
  return errfunc_result;
}

static void test_cases(void) {
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    glob_t g;
    int r = glob(cases[i].pattern, cases[i].flags, NULL, &g);
    /* The result list is read only after success; a failure is compared as "". */
    const char *got = r == 0 ? joined(&g, 0) : "";
    if (r != cases[i].result || !check_streq(got, cases[i].expect)) {
      CHECK_NOTE("pattern: "); CHECK_NOTE(cases[i].pattern); CHECK_NOTE("\n");
      CHECK_INT(r, cases[i].result);
      CHECK_STR(got, cases[i].expect);
    }
    if (r == 0) {
      CHECK(g.gl_pathv[g.gl_pathc] == NULL);
      globfree(&g);
      /* globfree is expected to reset the count and the pointer as well as release the memory. */
      CHECK_INT(g.gl_pathc, 0);
      CHECK(g.gl_pathv == NULL);
    }
  }
}

static void test_offsets_and_append(void) {
  glob_t g;
  /* An input to glob under GLOB_DOOFFS, so it must be set before the call. */
  g.gl_offs = 2;
  CHECK_INT(glob("d/b*", GLOB_DOOFFS, NULL, &g), 0);
  CHECK_INT(g.gl_pathc, 1);
  CHECK(g.gl_pathv[0] == NULL && g.gl_pathv[1] == NULL);
  CHECK_STR(g.gl_pathv[2], "d/b.c");
  /* Appending needs the same GLOB_DOOFFS and the untouched structure from the first call. Sorting
     covers only the new paths, so d/a.c stays behind d/b.c. */
  CHECK_INT(glob("d/a*", GLOB_DOOFFS | GLOB_APPEND, NULL, &g), 0);
  CHECK_INT(g.gl_pathc, 2);
  CHECK_STR(joined(&g, 2), "d/b.c d/a.c");
  CHECK(g.gl_pathv[4] == NULL);
  /* A failed append leaves the earlier results alone. */
  CHECK_INT(glob("d/zz*", GLOB_DOOFFS | GLOB_APPEND, NULL, &g), GLOB_NOMATCH);
  CHECK_INT(g.gl_pathc, 2);
  globfree(&g);

  CHECK_INT(glob("d/*", GLOB_NOSORT, NULL, &g), 0);
  /* Six visible names: two .c files, two links, sub and we*ird. Only the count is checked, as the
     order is unspecified. */
  CHECK_INT(g.gl_pathc, 6);
  globfree(&g);

  /* Without GLOB_DOOFFS the offset is reset. */
  g.gl_offs = 5;
  CHECK_INT(glob("d/a.c", 0, NULL, &g), 0);
  CHECK_INT(g.gl_offs, 0);
  CHECK_STR(g.gl_pathv[0], "d/a.c");
  globfree(&g);
}

static void test_errors(void) {
  glob_t g;
  /* A file used as a directory: errfunc sees the path and the error. */
  errfunc_calls = 0;
  errfunc_result = 0;
  /* When the callback returns 0 the failure is passed over, leaving simply no match. */
  CHECK_INT(glob("d/a.c/*", 0, record_error, &g), GLOB_NOMATCH);
  CHECK_INT(errfunc_calls, 1);
  CHECK_INT(errfunc_errno, ENOTDIR);
  CHECK_STR(errfunc_path, "d/a.c/");
  errfunc_result = 1;
  CHECK_INT(glob("d/a.c/*", 0, record_error, &g), GLOB_ABORTED);
  /* GLOB_ERR stops at the error even without a callback. */
  CHECK_INT(glob("d/a.c/*", GLOB_ERR, NULL, &g), GLOB_ABORTED);
  /* Other directories still give their matches when errfunc says go on. */
  errfunc_result = 0;
  errfunc_calls = 0;
  /* The first star also matches plain files and the dangling link, which cannot be searched. */
  CHECK_INT(glob("d/*/*.h", 0, record_error, &g), 0);
  CHECK_STR(joined(&g, 0), "d/link/y.h d/sub/y.h");
  globfree(&g);
}

static void test_tilde(void) {
  glob_t g;
  char home[300];
  strcpy(home, root);
  strcat(home, "/d");
  /* Replaces HOME for the rest of the process; GLOB_TILDE expands "~" from it. */
  setenv("HOME", home, 1);
  CHECK_INT(glob("~/a.c", GLOB_TILDE, NULL, &g), 0);
  char want[320];
  strcpy(want, home);
  strcat(want, "/a.c");
  CHECK_STR(g.gl_pathc ? g.gl_pathv[0] : "", want);
  globfree(&g);
  /* Only sub starts with s, so exactly one path can result. */
  CHECK_INT(glob("~/s*/*.c", GLOB_TILDE_CHECK, NULL, &g), 0);
  strcpy(want, home);
  strcat(want, "/sub/x.c");
  CHECK_STR(g.gl_pathc ? g.gl_pathv[0] : "", want);
  globfree(&g);
  /* The home directory is a directory like any other, so the mark adds a slash to it. */
  CHECK_INT(glob("~", GLOB_TILDE | GLOB_MARK, NULL, &g), 0);
  strcpy(want, home);
  strcat(want, "/");
  CHECK_STR(g.gl_pathc ? g.gl_pathv[0] : "", want);
  globfree(&g);
  /* Without the flag the tilde is an ordinary character. */
  CHECK_INT(glob("~/a.c", 0, NULL, &g), GLOB_NOMATCH);
  CHECK_INT(glob("~no-such-user-here/x", GLOB_TILDE, NULL, &g), GLOB_NOMATCH);
}

int main(void) {
  build_tree();
  test_cases();
  test_offsets_and_append();
  test_errors();
  test_tilde();
  remove_tree();
  return check_finish();
}
