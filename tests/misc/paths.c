/* basename, dirname and realpath on a small fixture tree. */
#define _GNU_SOURCE
#include <errno.h>
#include <libgen.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "../check.h"

/* Checks basename and dirname against a table, then realpath against a temporary tree of
   directories, files and symbolic links. The table needs no files; main builds the tree, enters it
   and passes names to resolves or fails, with under supplying absolute expected paths. Most names
   are relative, so the working directory matters until the tree is removed. */
static void text_cases(void) {
  static const struct { const char *in, *base, *dir; } cases[] = {
      {"/usr/lib", "lib", "/usr"}, {"/usr/", "usr", "/"},   {"usr", "usr", "."},
      {"/", "/", "/"},             {"//", "/", "/"},        {"///", "/", "/"},
      {".", ".", "."},             {"..", "..", "."},       {"a/b/", "b", "a"},
      {"a//b//", "b", "a"},        {"//a", "a", "/"},       {"/a//b", "b", "/a"},
      {"", ".", "."},              {"a/", "a", "."},        {"x//y/z", "z", "x//y"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof *cases; i++) {
    char b[64], d[64];
    strcpy(b, cases[i].in);
    strcpy(d, cases[i].in);
    CHECK_STR(basename(b), cases[i].base);
    CHECK_STR(dirname(d), cases[i].dir);
  }
  CHECK_STR(basename(NULL), ".");
  CHECK_STR(dirname(NULL), ".");
  char x[] = "a/b";
  CHECK_STR(__xpg_basename(x), "b");
}

/* Taken from getcwd after entering the tree, so it holds no symbolic links and can be compared
   with realpath's output. */
static char top[PATH_MAX];

/* Two buffers used in turn let one call take two results, as in resolves(under("/a/../f"),
   under("/f")). A third call overwrites the first. */
static const char *under(const char *rest) {
  static char buf[2][PATH_MAX];
  static int k;
  k ^= 1;
  snprintf(buf[k], PATH_MAX, "%s%s", top, rest);
  return buf[k];
}

static void resolves(const char *name, const char *want) {
  char out[PATH_MAX];
  errno = 0;
  char *r = realpath(name, out);
  CHECK_MSG(r == out, name);
  /* On failure errno is nonzero, so comparing it with 0 fails and brings the error code into the
     check. */
  if (r) CHECK_STR(out, want);
  else CHECK_INT(errno, 0);
}

static void fails(const char *name, int e) {
  char out[PATH_MAX];
  errno = 0;
  char *r = realpath(name, out);
  CHECK_MSG(r == NULL, name);
  if (r) CHECK_STR(out, "(expected failure)");
  CHECK_INT(errno, e);
}

int main(void) {
  text_cases();

  char tmpl[] = "/tmp/tarn-paths-XXXXXX";
  if (!mkdtemp(tmpl)) CHECK_SKIP("no temporary directory");
  CHECK_INT(chdir(tmpl), 0);
  CHECK(getcwd(top, sizeof top) != NULL);
  /* The loops build chains ending at f: x1 to x39 is 39 links, y1 to y40 is 40. They sit on either
     side of the limit, so x1 resolves and y1 gives ELOOP. */
  CHECK_INT(system("mkdir -p a/b && : > f && ln -s a la && ln -s f lf && ln -s ../.. a/b/up"
                   " && ln -s \"$PWD/a\" abs && ln -s missing dangling && ln -s self self"
                   " && ln -s a/ slashed"
                   " && i=1; while [ $i -lt 39 ]; do ln -s x$((i+1)) x$i; i=$((i+1)); done; ln -s f x39"
                   " && i=1; while [ $i -lt 40 ]; do ln -s y$((i+1)) y$i; i=$((i+1)); done; ln -s f y40"),
            0);

  resolves(".", top);
  resolves("./", top);
  resolves("a/b/..", under("/a"));
  resolves("a/./b//", under("/a/b"));
  resolves("la/b", under("/a/b"));
  resolves("lf", under("/f"));
  resolves("a/b/up", top);
  resolves("a/b/up/la/b/up/f", under("/f"));
  resolves("abs/b", under("/a/b"));
  resolves("slashed/b", under("/a/b"));
  resolves("la/", under("/a"));
  resolves(under("/a/../f"), under("/f"));
  resolves("x1", under("/f"));  /* 39 links */
  resolves("/", "/");
  resolves("//", "/");
  resolves("///tmp", "/tmp");
  /* Exactly two leading slashes are kept before a name; three collapse to one, and "//" alone
     becomes "/". */
  resolves("//tmp", "//tmp");
  resolves("/..", "/");
  resolves("/../tmp/..", "/");

  fails("f/", ENOTDIR);
  fails("lf/", ENOTDIR);
  /* The ".." is not cancelled textually: f must be a directory first. */
  fails("f/..", ENOTDIR);
  fails("dangling", ENOENT);
  fails("nope/..", ENOENT);
  fails("self", ELOOP);
  fails("y1", ELOOP);  /* 40 links */
  fails("", ENOENT);
  fails(NULL, EINVAL);
  static char longname[PATH_MAX + 10];
  /* The static array is zeroed, so byte PATH_MAX ends the string. Later writes only shorten it,
     down to 256 bytes. */
  memset(longname, 'a', PATH_MAX);
  fails(longname, ENAMETOOLONG);
  longname[PATH_MAX - 1] = 0;
  fails(longname, ENAMETOOLONG);
  longname[256] = 0;
  fails(longname, ENAMETOOLONG);  /* one component too long for the file system */

  /* Leading ".." is resolved against the text getcwd gives. */
  CHECK_INT(chdir("a/b"), 0);
  resolves("../../f", under("/f"));
  resolves("..", under("/a"));
  resolves("../..", top);
  char rel[PATH_MAX];
  /* Climbs from a/b to the parent of top, then re-enters by top's last component. */
  snprintf(rel, sizeof rel, "../../../%s/a", strrchr(top, '/') + 1);
  resolves(rel, under("/a"));
  CHECK_INT(chdir(top), 0);

  /* With a NULL buffer realpath allocates the result, which the caller frees. */
  char *dup = realpath("la", NULL);
  CHECK_STR(dup, under("/a"));
  free(dup);

  char cmd[PATH_MAX + 16];
  snprintf(cmd, sizeof cmd, "rm -rf '%s'", top);
  CHECK_INT(system(cmd), 0);
  return check_finish();
}
