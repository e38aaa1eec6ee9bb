/* Small helpers shared by the stream tests (raw descriptors only). */
#ifndef TARN_TEST_STDIO_UTIL_H
#define TARN_TEST_STDIO_UTIL_H

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

/* Reads whatever the descriptor holds right now (non-blocking). */
__attribute__((unused)) static long drain_fd(int fd, char *buf, long cap) {
  int fl = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, fl | O_NONBLOCK);
  long n = 0, r;
  while (n < cap && (r = read(fd, buf + n, (size_t)(cap - n))) > 0) n += r;
  fcntl(fd, F_SETFL, fl);
  if (n < cap) buf[n] = 0;
  return n;
}

/* The whole content of a file, terminated; returns its length or -1. */
__attribute__((unused)) static long slurp(const char *path, char *buf, long cap) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return -1;
  long n = 0, r;
  while (n < cap - 1 && (r = read(fd, buf + n, (size_t)(cap - 1 - n))) > 0) n += r;
  close(fd);
  buf[n] = 0;
  return n;
}

__attribute__((unused)) static int write_file(const char *path, const char *data, long len) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return -1;
  long r = write(fd, data, (size_t)len);
  close(fd);
  return r == len ? 0 : -1;
}

#endif
