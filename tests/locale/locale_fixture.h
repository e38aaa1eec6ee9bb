/* Files for the locale tests: .mo catalogs built in memory from a table of
 * entries, directory trees, and a scratch directory removed at the end. */
#ifndef TARN_TEST_LOCALE_FIXTURE_H
#define TARN_TEST_LOCALE_FIXTURE_H

#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

/* One catalog entry; the texts may hold NULs (plural forms), so each has
 * its length: MO("one\0many", "eins\0viele"). */
struct mo_entry {
  const char *id; size_t id_len;
  const char *str; size_t str_len;
};
#define MO(a, b) { a, sizeof(a) - 1, b, sizeof(b) - 1 }

static int fixture_write(const char *path, const void *data, size_t len) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return -1;
  const char *p = data;
  while (len) {
    ssize_t w = write(fd, p, len);
    if (w <= 0) { close(fd); return -1; }
    p += w; len -= (size_t)w;
  }
  return close(fd);
}

/* mkdir -p for every directory in `path` before its last '/'. */
static void fixture_dirs(const char *path) {
  char buf[4096];
  size_t n = strlen(path);
  if (n >= sizeof buf) return;
  memcpy(buf, path, n + 1);
  for (size_t i = 1; i < n; i++)
    if (buf[i] == '/') { buf[i] = 0; mkdir(buf, 0755); buf[i] = '/'; }
}

static void mo_put(unsigned char *p, uint32_t v, int swapped) {
  if (swapped) v = __builtin_bswap32(v);
  memcpy(p, &v, 4);
}

/* Writes a catalog of `n` entries (sorted here by their first strings)
 * with words in native or swapped byte order; creates the directories. */
static int mo_write(const char *path, const struct mo_entry *in, size_t n, int swapped) {
  struct mo_entry e[64];
  if (n > 64) return -1;
  memcpy(e, in, n * sizeof *e);
  for (size_t i = 1; i < n; i++)
    for (size_t j = i; j > 0 && strcmp(e[j - 1].id, e[j].id) > 0; j--) {
      struct mo_entry t = e[j]; e[j] = e[j - 1]; e[j - 1] = t;
    }
  size_t size = 28 + 16 * n;
  for (size_t i = 0; i < n; i++) size += e[i].id_len + e[i].str_len + 2;
  unsigned char *b = calloc(1, size);
  if (!b) return -1;
  uint32_t o = 28, t = 28 + 8 * (uint32_t)n, at = 28 + 16 * (uint32_t)n;
  mo_put(b, 0x950412de, swapped);
  mo_put(b + 8, (uint32_t)n, swapped);
  mo_put(b + 12, o, swapped);
  mo_put(b + 16, t, swapped);
  for (size_t i = 0; i < n; i++) {
    mo_put(b + o + 8 * i, (uint32_t)e[i].id_len, swapped);
    mo_put(b + o + 8 * i + 4, at, swapped);
    memcpy(b + at, e[i].id, e[i].id_len); at += (uint32_t)e[i].id_len + 1;
  }
  for (size_t i = 0; i < n; i++) {
    mo_put(b + t + 8 * i, (uint32_t)e[i].str_len, swapped);
    mo_put(b + t + 8 * i + 4, at, swapped);
    memcpy(b + at, e[i].str, e[i].str_len); at += (uint32_t)e[i].str_len + 1;
  }
  fixture_dirs(path);
  int r = fixture_write(path, b, size);
  free(b);
  return r;
}

/* A fresh scratch directory below the current one; its absolute path. */
static char fixture_root[4096];
static const char *fixture_dir(void) {
  char name[] = "locale-XXXXXX";
  if (!mkdtemp(name) || !getcwd(fixture_root, sizeof fixture_root - 64)) return 0;
  size_t n = strlen(fixture_root);
  fixture_root[n] = '/';
  memcpy(fixture_root + n + 1, name, sizeof name);
  return fixture_root;
}

static void fixture_remove(void) {
  if (!fixture_root[0]) return;
  pid_t pid = fork();
  if (pid == 0) {
    char *argv[] = {"rm", "-rf", fixture_root, 0};
    execv("/bin/rm", argv);
    _exit(127);
  }
  if (pid > 0) waitpid(pid, 0, 0);
}

/* path = fixture_root + "/" + rel, in a static rotation of buffers. */
static const char *fixture_path(const char *rel) {
  static char bufs[4][4096];
  static int k;
  char *b = bufs[k++ & 3];
  size_t n = strlen(fixture_root), m = strlen(rel);
  if (n + m + 2 > 4096) return "";
  memcpy(b, fixture_root, n); b[n] = '/'; memcpy(b + n + 1, rel, m + 1);
  return b;
}

#endif
