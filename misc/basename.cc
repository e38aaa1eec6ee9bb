// basename and dirname: the last component of a path and its parent, by
// text alone.
#include <libgen.h>
#include <string.h>

namespace {
// Writable on purpose: callers receive these as char *.
char dot[] = ".";
char slash[] = "/";
}  // namespace

extern "C" char* basename(char* path) {
  if (!path || !*path) return dot;
  size_t n = strlen(path);
  while (n > 1 && path[n - 1] == '/') path[--n] = 0;
  if (n == 1 && path[0] == '/') return path;
  while (n > 0 && path[n - 1] != '/') n--;
  return path + n;
}

extern "C" char* __xpg_basename(char* path) { return basename(path); }

extern "C" char* dirname(char* path) {
  if (!path || !*path) return dot;
  size_t n = strlen(path);
  while (n > 0 && path[n - 1] == '/') n--;
  if (n == 0) return slash;
  while (n > 0 && path[n - 1] != '/') n--;
  if (n == 0) return dot;
  while (n > 0 && path[n - 1] == '/') n--;
  if (n == 0) return slash;
  path[n] = 0;
  return path;
}
