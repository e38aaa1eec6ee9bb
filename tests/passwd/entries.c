/* Reading and writing the passwd, group and shadow line formats through
 * streams, and the lookups of root in the real files. */
#define _GNU_SOURCE
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <shadow.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../check.h"

/* Feeds handwritten lines to the passwd, group and shadow readers through a temporary file, and
   expects malformed lines to be skipped without ending the read. The rewind matters, since reading
   would otherwise start at the end of the text just written. Each caller gets its own stream and
   closes it. The writers are tested the other way round, into a memory buffer compared as one
   string. The remaining checks use the system's real files and so depend on their root entries and
   on the rights of the user running them. */
static FILE *text_stream(const char *text) {
  FILE *f = tmpfile();
  if (!f) return NULL;
  fputs(text, f);
  rewind(f);
  return f;
}

static void passwd_lines(void) {
  FILE *f = text_stream(
      "six:x:1:2:gecos:/home/six\n"        /* too few fields */
      "letter:x:12a:3:g:/h:/bin/sh\n"      /* uid with a letter */
      "minus:x:-1:3:g:/h:/bin/sh\n"        /* no sign allowed */
      ":x:pw:5:6:g:/h:/sh\n"               /* empty name: runs to the second colon */
      "alice:pw:1000:100:Alice A,,,:/home/alice:/bin/bash\n"
      "empty::::::\n"                      /* empty numbers read as 0 */
      "last:x:7:8:::/bin/sh");             /* no final newline */
  CHECK(f != NULL);
  if (!f) return;
  /* One call has to pass over the three malformed lines and return the fourth. */
  struct passwd *p = fgetpwent(f);
  CHECK(p != NULL);
  if (p) {
    CHECK_STR(p->pw_name, ":x");
    CHECK_INT(p->pw_uid, 5);
  }
  p = fgetpwent(f);
  CHECK(p != NULL);
  if (p) {
    CHECK_STR(p->pw_name, "alice");
    CHECK_STR(p->pw_passwd, "pw");
    CHECK_INT(p->pw_uid, 1000);
    CHECK_INT(p->pw_gid, 100);
    CHECK_STR(p->pw_gecos, "Alice A,,,");
    CHECK_STR(p->pw_dir, "/home/alice");
    CHECK_STR(p->pw_shell, "/bin/bash");
  }
  p = fgetpwent(f);
  CHECK(p != NULL);
  if (p) {
    CHECK_STR(p->pw_name, "empty");
    CHECK_INT(p->pw_uid, 0);
    CHECK_INT(p->pw_gid, 0);
    CHECK_STR(p->pw_shell, "");
  }
  p = fgetpwent(f);
  CHECK(p != NULL);
  if (p) {
    CHECK_STR(p->pw_name, "last");
    CHECK_STR(p->pw_shell, "/bin/sh");
  }
  /* A null result stands for both end of file and failure; errno still at 0 shows that it was the
     end. */
  errno = 0;
  CHECK(fgetpwent(f) == NULL);
  CHECK_INT(errno, 0);
  fclose(f);
}

static void group_lines(void) {
  FILE *f = text_stream(
      "bad:x:1x:a\n"
      "short:x\n"
      "staff:x:50:alice,bob,,carol\n"
      "none:*:51:\n"
      "one::52:dave\n");
  CHECK(f != NULL);
  if (!f) return;
  struct group *g = fgetgrent(f);
  CHECK(g != NULL);
  if (g) {
    CHECK_STR(g->gr_name, "staff");
    CHECK_INT(g->gr_gid, 50);
    /* The empty name between the two commas of "bob,,carol" is kept as a member. The fifth round
       compares the closing NULL. */
    const char *want[] = {"alice", "bob", "", "carol", NULL};
    for (int i = 0; i < 5; i++) CHECK_STR(g->gr_mem[i], want[i]);
  }
  g = fgetgrent(f);
  CHECK(g != NULL);
  if (g) {
    CHECK_STR(g->gr_passwd, "*");
    /* An empty member field gives an empty list, not a list with one empty name. */
    CHECK(g->gr_mem[0] == NULL);
  }
  g = fgetgrent(f);
  CHECK(g != NULL);
  if (g) {
    CHECK_STR(g->gr_mem[0], "dave");
    CHECK(g->gr_mem[1] == NULL);
  }
  CHECK(fgetgrent(f) == NULL);
  fclose(f);
}

static void shadow_lines(void) {
  FILE *f = text_stream(
      "broken:x:1:2\n"
      "alice:$6$salt$hash:19000:0:99999:7:::\n"
      "bob:!:1:2:3:4:5:6:7\n"
      "junk:x:1:2:3:4:5:6:7x\n"
      "carol:*:::::::");
  CHECK(f != NULL);
  if (!f) return;
  /* The first line has only four fields and is skipped, so alice comes first. */
  struct spwd *s = fgetspent(f);
  CHECK(s != NULL);
  if (s) {
    CHECK_STR(s->sp_namp, "alice");
    CHECK_STR(s->sp_pwdp, "$6$salt$hash");
    CHECK_INT(s->sp_lstchg, 19000);
    CHECK_INT(s->sp_min, 0);
    CHECK_INT(s->sp_max, 99999);
    CHECK_INT(s->sp_warn, 7);
    /* An empty number reads as -1 here, unlike the passwd format, where it reads as 0. That keeps
       "not set" apart from a real 0 such as sp_min above. */
    CHECK_INT(s->sp_inact, -1);
    CHECK_INT(s->sp_expire, -1);
    CHECK(s->sp_flag == (unsigned long)-1);
  }
  s = fgetspent(f);
  CHECK(s != NULL);
  if (s) {
    long want[] = {1, 2, 3, 4, 5, 6};
    long got[] = {s->sp_lstchg, s->sp_min, s->sp_max, s->sp_warn, s->sp_inact, s->sp_expire};
    for (int i = 0; i < 6; i++) CHECK_INT(got[i], want[i]);
    CHECK_INT(s->sp_flag, 7);
  }
  /* Skips junk, whose last number ends in a letter, and reads carol, which has neither numbers nor
     a final newline. */
  s = fgetspent(f);
  CHECK(s != NULL);
  if (s) {
    CHECK_STR(s->sp_namp, "carol");
    CHECK_INT(s->sp_lstchg, -1);
  }
  CHECK(fgetspent(f) == NULL);
  fclose(f);
  /* The nine fields give lstchg 5, min empty, max 7, warn and inact empty, expire 9 and flag
     empty. */
  s = sgetspent("dave:pw:5::7:::9:");
  CHECK(s != NULL);
  if (s) {
    CHECK_STR(s->sp_pwdp, "pw");
    CHECK_INT(s->sp_min, -1);
    CHECK_INT(s->sp_max, 7);
    CHECK_INT(s->sp_expire, 9);
  }
  CHECK(sgetspent("dave:pw:5") == NULL);
}

static void writing(void) {
  char out[512];
  FILE *f = fmemopen(out, sizeof out, "w");
  CHECK(f != NULL);
  if (!f) return;
  struct passwd p = {"alice", "x", 1000, 100, "Alice", "/home/alice", "/bin/sh"};
  char *members[] = {"a", "b", "c", NULL};
  char *nobody[] = {NULL};
  struct group g = {"staff", "x", 50, members};
  struct group e = {"empty", "", 51, nobody};
  /* A null password and every -1 must come out as empty fields, leaving just the name and eight
     colons. */
  struct spwd none = {"bob", NULL, -1, -1, -1, -1, -1, -1, (unsigned long)-1};
  /* Only -1 is written as empty: the zeros in the third and last fields appear as "0", while the
     -1 for inact leaves a gap. */
  struct spwd some = {"eve", "!", 0, 1, 99999, 7, -1, 20000, 0};
  CHECK_INT(putpwent(&p, f), 0);
  CHECK_INT(putgrent(&g, f), 0);
  CHECK_INT(putgrent(&e, f), 0);
  CHECK_INT(putspent(&none, f), 0);
  CHECK_INT(putspent(&some, f), 0);
  /* Ends the text with a null byte so that out can be compared as a string. */
  fputc(0, f);
  fclose(f);
  CHECK_STR(out,
            "alice:x:1000:100:Alice:/home/alice:/bin/sh\n"
            "staff:x:50:a,b,c\n"
            "empty::51:\n"
            "bob::::::::\n"
            "eve:!:0:1:99999:7::20000:0\n");
  /* A full stream reports the failure. */
  char tiny[8];
  f = fmemopen(tiny, sizeof tiny, "w");
  CHECK(f != NULL);
  if (f) {
    /* Without buffering the 8-byte limit is met inside putpwent; otherwise the error could stay
       hidden until fclose. */
    setvbuf(f, NULL, _IONBF, 0);
    CHECK_INT(putpwent(&p, f), -1);
    fclose(f);
  }
}

static void root_entries(void) {
  struct passwd *p = getpwnam("root");
  CHECK(p != NULL);
  if (p) {
    CHECK_INT(p->pw_uid, 0);
    CHECK_STR(p->pw_dir, "/root");
  }
  p = getpwuid(0);
  CHECK(p != NULL);
  if (p) CHECK_STR(p->pw_name, "root");

  struct passwd rec, *res = NULL;
  char buf[1024];
  CHECK_INT(getpwuid_r(0, &rec, buf, sizeof buf, &res), 0);
  CHECK(res == &rec);
  if (res) {
    /* The entry's line: the fields with their terminators. */
    size_t need = strlen(rec.pw_name) + strlen(rec.pw_passwd) + strlen(rec.pw_gecos) + strlen(rec.pw_dir) +
                  strlen(rec.pw_shell) + 7;
    char digits[32];
    size_t idlen = (size_t)snprintf(digits, sizeof digits, "%u:%u", rec.pw_uid, rec.pw_gid);
    /* The 7 above covers six colons and the final null. The text "uid:gid" holds one of those
       colons, hence the minus 1. For root:x:0:0:root:/root:/bin/sh the strings take 21, plus 7,
       plus 2 digits: 30 bytes, which is the line's 29 characters and its null. */
    need += idlen - 1;
    char *exact = malloc(need);
    /* A non-null start value proves that the failing call itself sets res to NULL. */
    res = (struct passwd *)1;
    CHECK_INT(getpwnam_r("root", &rec, exact, need - 1, &res), ERANGE);
    CHECK(res == NULL);
    CHECK_INT(errno, ERANGE);
    CHECK_INT(getpwnam_r("root", &rec, exact, need, &res), 0);
    CHECK(res == &rec);
    if (res) CHECK_STR(rec.pw_name, "root");
    free(exact);
  }

  /* An arbitrary marker: a name or uid that is merely absent must leave errno as it was. */
  errno = 1234;
  CHECK(getpwnam("no-such-user-here") == NULL);
  CHECK_INT(errno, 1234);
  /* This uid does not fit a signed 32-bit int, so it also exercises the unsigned range. */
  CHECK(getpwuid(3999999999u) == NULL);
  CHECK_INT(errno, 1234);
  res = &rec;
  /* Not found is no error for the _r form: it returns 0 and reports the absence through res alone. */
  CHECK_INT(getpwnam_r("no-such-user-here", &rec, buf, sizeof buf, &res), 0);
  CHECK(res == NULL);

  struct group *g = getgrgid(0);
  CHECK(g != NULL);
  if (g) CHECK_STR(g->gr_name, "root");
  g = getgrnam("root");
  CHECK(g != NULL);
  if (g) CHECK_INT(g->gr_gid, 0);
  struct group grec, *gres = NULL;
  CHECK_INT(getgrnam_r("root", &grec, buf, sizeof buf, &gres), 0);
  CHECK(gres == &grec);
  if (gres) {
    CHECK_INT(grec.gr_gid, 0);
    /* buf is a plain char array with no promised alignment, so the member pointers must be placed
       at a multiple of 16 within it. */
    CHECK(((unsigned long)grec.gr_mem & 15) == 0);
  }
  /* Even a line as short as "root:x:0:" needs 10 bytes with its null, and the list's closing
     pointer adds 8 on a 64-bit system: 18, more than the 16 offered. */
  CHECK_INT(getgrgid_r(0, &grec, buf, 16, &gres), ERANGE);
  CHECK(gres == NULL);
  errno = 1234;
  CHECK(getgrnam("no-such-group-here") == NULL);
  CHECK_INT(errno, 1234);

  /* Enumeration finds root, and starts again after setpwent. */
  int seen = 0;
  setpwent();
  while ((p = getpwent()))
    if (p->pw_uid == 0) seen++;
  setpwent();
  /* The loop ran to the end of the file, so an entry here can only come from the rewind. */
  p = getpwent();
  CHECK(p != NULL);
  endpwent();
  /* Exactly one entry with uid 0 is required; a second such account on the machine would make this
     2. */
  CHECK_INT(seen, 1);
  seen = 0;
  while ((g = getgrent()))
    if (g->gr_gid == 0) seen++;
  endgrent();
  CHECK_INT(seen, 1);

  gid_t groups[64];
  int n = 64;
  /* n carries the capacity in and the count out. The group passed as second argument is expected
     first in the list. */
  CHECK(getgrouplist("root", 0, groups, &n) >= 1);
  CHECK_INT(groups[0], 0);
}

static void shadow_names(void) {
  /* Empty names, a leading dot and any slash must give EINVAL, not a plain "not found". */
  static const char *bad[] = {"", ".hidden", "a/b", "/etc"};
  for (unsigned i = 0; i < sizeof bad / sizeof *bad; i++) {
    errno = 0;
    CHECK(getspnam(bad[i]) == NULL);
    CHECK_INT(errno, EINVAL);
  }
  struct spwd rec, *res = &rec;
  char buf[200];
  /* The limit is the 103 passed, not the 200 bytes that buf really has. */
  CHECK_INT(getspnam_r("root", &rec, buf, 103, &res), ERANGE);
  CHECK(res == NULL);
  errno = 77;
  CHECK_INT(getspnam_r("no-such-user-here", &rec, buf, sizeof buf, &res), geteuid() == 0 ? 0 : errno);
  CHECK(res == NULL);
  CHECK_INT(lckpwdf(), 0);
  CHECK_INT(ulckpwdf(), 0);
  /* Even the first call must return NULL, whereas getpwent and getgrent above do walk their files. */
  CHECK(getspent() == NULL);
}

int main(void) {
  passwd_lines();
  group_lines();
  shadow_lines();
  writing();
  root_entries();
  shadow_names();
  return check_finish();
}
