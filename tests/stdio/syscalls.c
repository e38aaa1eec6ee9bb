/* The buffering rules in system calls, counted through the kernel's
 * per-process I/O accounting (/proc/self/io: syscr counts read calls,
 * syscw write calls):
 * - byte reads and writes stay in the buffer until it runs dry or full;
 * - a large fread fills the caller's memory and the buffer with one call;
 * - a write that does not fit goes out with the pending bytes in one call. */
#include <fcntl.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <string.h>
#include <unistd.h>
#include "check.h"
#include "util.h"

static long counter(const char *name) {
  char buf[512];
  int fd = open("/proc/self/io", O_RDONLY);
  if (fd < 0) return -1;
  long n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return -1;
  buf[n] = 0;
  char *p = strstr(buf, name);
  if (!p) return -1;
  p += strlen(name) + 2;
  long v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
  return v;
}

static long base_r, base_w, cost_r;
static void start(void) { base_r = counter("syscr"); base_w = counter("syscw"); }
static long reads(void) { return counter("syscr") - base_r - cost_r; }
static long writes(void) { return counter("syscw") - base_w; }

int main(void) {
  if (counter("syscr") < 0) CHECK_SKIP("no /proc/self/io accounting");
  start();
  cost_r = counter("syscr") - base_r;   /* one measurement's own read */

  static char data[100000];
  for (int i = 0; i < (int)sizeof data; i++) data[i] = (char)i;
  write_file("sc.bin", data, sizeof data);

  FILE *f = fopen("sc.bin", "r");
  start();
  for (int i = 0; i < 1000; i++) getc(f);
  CHECK_INT(reads(), 1);                 /* one buffer fill */
  start();
  static char back[sizeof data];
  CHECK_INT(fread(back, 1, 90000, f), 90000);
  CHECK_INT(reads(), 1);                 /* one readv: memory and buffer */
  CHECK(memcmp(back, data + 1000, 90000) == 0);
  start();
  for (int i = 0; i < 1000; i++) getc(f);
  CHECK_INT(reads(), 0);                 /* served from that refill */
  fclose(f);

  f = fopen("sc2.bin", "w");
  int size = (int)__fbufsize(f);
  start();
  for (int i = 0; i < size - 20; i++) putc('x', f);
  CHECK_INT(writes(), 0);
  CHECK_INT(fwrite(data, 1, 100, f), 100);   /* does not fit: one writev */
  CHECK_INT(writes(), 1);
  CHECK_INT(fwrite(data, 1, 50000, f), 50000);
  CHECK_INT(writes(), 2);
  for (int i = 0; i < size; i++) putc('y', f);
  CHECK_INT(writes(), 2);
  putc('z', f);                          /* full buffer plus the byte */
  CHECK_INT(writes(), 3);
  fclose(f);
  return check_finish();
}
