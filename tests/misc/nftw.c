/* nftw and ftw over a fixture tree: types, levels, bases, order, links,
 * loops, early stops and a descriptor budget smaller than the depth. */
#define _GNU_SOURCE
#include <errno.h>
#include <ftw.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "../check.h"

struct seen { char name[64]; int type, level, order; };
static struct seen seen[64];
static int nseen, stop_at_type = -1, stop_value;
static size_t prefix;

static int record(const char *path, const struct stat *st, int type, struct FTW *f) {
  if (nseen < 64) {
    struct seen *s = &seen[nseen];
    snprintf(s->name, sizeof s->name, "%s", path[prefix] && path[prefix + 1] ? path + prefix + 1 : ".");
    s->type = type;
    s->level = f->level;
    s->order = nseen;
    /* base points at the last component */
    const char *slash = strrchr(path, '/');
    CHECK_STR(path + f->base, slash && slash[1] ? slash + 1 : path);
  }
  nseen++;
  if (type == stop_at_type) return stop_value;
  return 0;
}

static int old_record(const char *path, const struct stat *st, int type) {
  const char *slash = strrchr(path, '/');
  struct FTW f = {slash && slash[1] ? (int)(slash - path) + 1 : 0, 0};
  for (const char *p = path; *p; p++) f.level += *p == '/';
  return record(path, st, type, &f);
}

static const struct seen *find(const char *name) {
  for (int i = 0; i < nseen && i < 64; i++)
    if (strcmp(seen[i].name, name) == 0) return &seen[i];
  return NULL;
}

struct want { const char *name; int type, level; };

static void expect(const char *what, const struct want *w, int n) {
  CHECK_NOTE("");
  if (nseen != n) {
    CHECK_NOTE(what);
    CHECK_NOTE(": ");
    for (int i = 0; i < nseen && i < 64; i++) { CHECK_NOTE(seen[i].name); CHECK_NOTE(" "); }
    CHECK_NOTE("\n");
  }
  CHECK_INT(nseen, n);
  for (int i = 0; i < n; i++) {
    const struct seen *s = find(w[i].name);
    CHECK_MSG(s != NULL, w[i].name);
    if (!s) continue;
    if (s->type != w[i].type || s->level != w[i].level) {
      CHECK_NOTE(what); CHECK_NOTE(" "); CHECK_NOTE(w[i].name); CHECK_NOTE("\n");
    }
    CHECK_INT(s->type, w[i].type);
    CHECK_INT(s->level, w[i].level);
  }
}

static int before(const char *a, const char *b) {
  const struct seen *x = find(a), *y = find(b);
  return x && y && x->order < y->order;
}

static void reset(void) { nseen = 0; stop_at_type = -1; }

/* Unreadable and unsearchable directories, as an unprivileged user: a
 * directory without read permission is FTW_DNR and not entered, an entry
 * of a directory without search permission is FTW_NS. */
static int permissions(void) {
  char tmpl[] = "/tmp/tarn-nftw-perm-XXXXXX";
  if (!mkdtemp(tmpl)) return 77;
  char cmd[256];
  snprintf(cmd, sizeof cmd,
           "cd %s && mkdir -p p/noread p/nosearch && : > p/noread/f && : > p/nosearch/g &&"
           " chmod 300 p/noread && chmod 600 p/nosearch", tmpl);
  CHECK_INT(system(cmd), 0);
  snprintf(cmd, sizeof cmd, "%s/p", tmpl);
  prefix = strlen(cmd);
  for (int depth = 0; depth < 2; depth++) {
    reset();
    CHECK_INT(nftw(cmd, record, 10, FTW_PHYS | (depth ? FTW_DEPTH : 0)), 0);
    static const struct want want[] = {
        {".", FTW_D, 0}, {"noread", FTW_DNR, 1}, {"nosearch", FTW_D, 1}, {"nosearch/g", FTW_NS, 2},
    };
    struct want w[4];
    memcpy(w, want, sizeof w);
    if (depth) w[0].type = w[2].type = FTW_DP;
    expect(depth ? "permissions, depth" : "permissions", w, 4);
  }
  snprintf(cmd, sizeof cmd, "chmod -R 700 %s; rm -rf %s", tmpl, tmpl);
  CHECK_INT(system(cmd), 0);
  return check_finish();
}

int main(void) {
  /* As root, the permission cases run in a child that gives up root. */
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    _exit(permissions());
  }
  int status = 0;
  waitpid(child, &status, 0);
  CHECK(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 77));

  char tmpl[] = "/tmp/tarn-nftw-XXXXXX";
  if (!mkdtemp(tmpl)) CHECK_SKIP("no temporary directory");
  CHECK_INT(chdir(tmpl), 0);
  CHECK_INT(system("mkdir -p w/d1/d2 && : > w/f1 && : > w/d1/f2 && : > w/d1/d2/f3"
                   " && ln -s d1 w/sl && ln -s missing w/dangle && ln -s .. w/d1/back"), 0);
  prefix = 1;  /* "w" */

  static const struct want phys[] = {
      {".", FTW_D, 0}, {"f1", FTW_F, 1}, {"d1", FTW_D, 1}, {"d1/f2", FTW_F, 2},
      {"d1/d2", FTW_D, 2}, {"d1/d2/f3", FTW_F, 3}, {"d1/back", FTW_SL, 2},
      {"sl", FTW_SL, 1}, {"dangle", FTW_SL, 1},
  };
  reset();
  CHECK_INT(nftw("w", record, 10, FTW_PHYS), 0);
  expect("phys", phys, 9);
  CHECK(before(".", "f1") && before("d1", "d1/f2") && before("d1/d2", "d1/d2/f3"));

  /* ftw is nftw with FTW_PHYS. */
  reset();
  CHECK_INT(ftw("w", old_record, 10), 0);
  expect("ftw", phys, 9);

  /* FTW_DEPTH: directories after their contents. */
  static const struct want depth[] = {
      {".", FTW_DP, 0}, {"f1", FTW_F, 1}, {"d1", FTW_DP, 1}, {"d1/f2", FTW_F, 2},
      {"d1/d2", FTW_DP, 2}, {"d1/d2/f3", FTW_F, 3}, {"d1/back", FTW_SL, 2},
      {"sl", FTW_SL, 1}, {"dangle", FTW_SL, 1},
  };
  reset();
  CHECK_INT(nftw("w/", record, 10, FTW_PHYS | FTW_DEPTH), 0);
  expect("depth", depth, 9);
  CHECK(before("d1/f2", "d1") && before("d1/d2/f3", "d1/d2") && before("d1", "."));

  /* Following links: sl is walked as a directory, the dangling link is
   * FTW_SLN, and back (an ancestor) is reported but not entered. */
  static const struct want logical[] = {
      {".", FTW_D, 0}, {"f1", FTW_F, 1}, {"d1", FTW_D, 1}, {"d1/f2", FTW_F, 2},
      {"d1/d2", FTW_D, 2}, {"d1/d2/f3", FTW_F, 3}, {"d1/back", FTW_D, 2},
      {"sl", FTW_D, 1}, {"sl/f2", FTW_F, 2}, {"sl/d2", FTW_D, 2}, {"sl/d2/f3", FTW_F, 3},
      {"sl/back", FTW_D, 2}, {"dangle", FTW_SLN, 1},
  };
  reset();
  CHECK_INT(nftw("w", record, 10, 0), 0);
  expect("logical", logical, 13);

  /* A budget of one descriptor still walks every level. */
  reset();
  CHECK_INT(nftw("w", record, 1, FTW_PHYS), 0);
  expect("budget 1", phys, 9);
  reset();
  CHECK_INT(nftw("w", record, 2, FTW_PHYS | FTW_DEPTH), 0);
  expect("budget 2", depth, 9);

  /* The walk function's nonzero value ends the walk and is returned. */
  reset();
  stop_at_type = FTW_F;
  stop_value = 42;
  CHECK_INT(nftw("w", record, 10, FTW_PHYS), 42);
  CHECK_INT(seen[nseen - 1].type, FTW_F);
  reset();
  stop_at_type = FTW_DP;
  stop_value = -5;
  CHECK_INT(nftw("w", record, 1, FTW_PHYS | FTW_DEPTH), -5);

  /* A plain file alone; a missing path; no budget at all. */
  reset();
  prefix = 4;
  CHECK_INT(nftw("w/f1", record, 5, 0), 0);
  CHECK_INT(nseen, 1);
  CHECK_INT(seen[0].type, FTW_F);
  CHECK_INT(seen[0].level, 0);
  reset();
  errno = 0;
  CHECK_INT(nftw("w/none", record, 5, 0), -1);
  CHECK_INT(errno, ENOENT);
  CHECK_INT(nseen, 0);
  CHECK_INT(nftw("w", record, 0, 0), 0);
  CHECK_INT(nseen, 0);

  /* Mounts, in a private mount namespace: a bind mount of the top inside
   * the tree is reported but not entered again; FTW_MOUNT passes over a
   * file system mounted inside the tree. */
  if (unshare(CLONE_NEWNS) == 0 && mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) == 0) {
    prefix = 1;
    CHECK_INT(system("mkdir w/loop w/other"), 0);
    CHECK_INT(mount("w", "w/loop", NULL, MS_BIND, NULL), 0);
    CHECK_INT(mount("none", "w/other", "tmpfs", 0, NULL), 0);
    CHECK_INT(system(": > w/other/inside"), 0);
    reset();
    CHECK_INT(nftw("w", record, 10, FTW_PHYS), 0);
    CHECK_INT(nseen, 12);
    const struct seen *loop = find("loop");
    CHECK(loop && loop->type == FTW_D && loop->level == 1);
    CHECK(find("loop/f1") == NULL);
    CHECK(find("other/inside") != NULL);
    reset();
    CHECK_INT(nftw("w", record, 10, FTW_PHYS | FTW_MOUNT), 0);
    CHECK_INT(nseen, 10);
    CHECK(find("other") == NULL && find("loop") != NULL);
    umount("w/loop");
    umount("w/other");
  } else {
    CHECK_NOTE("mount cases skipped: no mount namespace\n");
  }

  /* No descriptors left behind. */
  int fd = dup(0);
  CHECK(fd >= 0 && fd < 8);
  close(fd);

  char cmd[64];
  snprintf(cmd, sizeof cmd, "rm -rf '%s'", tmpl);
  CHECK_INT(system(cmd), 0);
  return check_finish();
}
