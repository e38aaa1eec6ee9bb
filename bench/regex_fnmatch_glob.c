/* fnmatch on typical file-name patterns, and glob over a directory of
 * 2000 files made for the run. */
#include <fcntl.h>
#include <sys/stat.h>
#include <fnmatch.h>
#include <glob.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "bench_common.h"

/* Times 300,000 fnmatch calls, then 100 glob calls on a directory filled with empty files and
   removed afterwards. The creating and the deleting loop build the names by the same rule and must
   stay in step, or files would remain and rmdir would fail. */
static volatile long sink;

/* Digits are gathered lowest first and copied out in reverse: 120 is held as 0, 2, 1. v must not
   be negative. */
static void number(char *out, const char *prefix, int v, const char *suffix) {
  size_t n = strlen(prefix);
  memcpy(out, prefix, n);
  char d[12]; int k = 0;
  do d[k++] = (char)('0' + v % 10), v /= 10; while (v);
  while (k) out[n++] = d[--k];
  strcpy(out + n, suffix);
}

int main(void) {
  static const char *names[] = {"main.c", "Makefile", "README.md", ".profile", "src/lib/util.h",
                                "archive-2024-05-17.tar.gz", "photo_0001.JPG", "a/b/c/d.txt"};
  static const char *patterns[] = {"*.c", "*.[ch]", "*-[0-9][0-9][0-9][0-9]-*.tar.gz", "[!.]*", "*/*/*.txt",
                                   "*o*o*.*"};
  double t = bench_now();
  /* The pattern changes on each call and the name after every six, so 48 calls cover all pairs;
     bit 6 of i switches the flags every 64 calls. */
  for (int i = 0; i < 300000; i++)
    sink += fnmatch(patterns[i % 6], names[(i / 6) % 8], (i & 64) ? FNM_PATHNAME | FNM_PERIOD : 0);
  bench_metric("fnmatch_names", bench_now() - t);

  char dir[64];
  number(dir, "/tmp/tarn-bench-glob-", (int)getpid(), "");
  mkdir(dir, 0755);
  char path[128];
  for (int i = 0; i < 2000; i++) {
    number(path, dir, i, (i % 3) ? ".c" : ".h");
    path[strlen(dir)] = '/';
    number(path + strlen(dir) + 1, "f", i, (i % 3) ? ".c" : ".h");
    int fd = open(path, O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
  }
  char pattern[128];
  strcpy(pattern, dir);
  /* Matches a 1 as last digit but one, as in f10.c; f12.h fails on its suffix. */
  strcat(pattern, "/f*1?.c");
  t = bench_now();
  for (int i = 0; i < 100; i++) {
    glob_t g;
    if (glob(pattern, 0, NULL, &g) == 0) {
      sink += (long)g.gl_pathc;
      globfree(&g);
    }
  }
  bench_metric("glob_dir", bench_now() - t);
  for (int i = 0; i < 2000; i++) {
    strcpy(path, dir);
    path[strlen(dir)] = '/';
    number(path + strlen(dir) + 1, "f", i, (i % 3) ? ".c" : ".h");
    unlink(path);
  }
  rmdir(dir);
  return 0;
}
