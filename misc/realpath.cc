// realpath: the canonical absolute name of a path, resolving "." and ".."
// components and symbolic links one component at a time.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace tarn {
namespace {

constexpr size_t path_limit = PATH_MAX;

char* fail(int e) {
  errno = e;
  return nullptr;
}

// Removes the last component of out[0, q) and the slash before it, but
// never shortens "/" or "//" (the root forms).
size_t drop_component(const char* out, size_t q) {
  size_t s = q;
  while (s && out[s - 1] != '/') s--;
  if (s == 0) return 0;  // relative: the component was the whole output
  s--;                   // the slash
  if (s == 0) return 1;
  if (s == 1 && out[0] == '/') return 2;
  return s;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" char* realpath(const char* __restrict name, char* __restrict resolved) {
  if (!name) return fail(EINVAL);
  size_t l = strnlen(name, path_limit + 1);
  if (l == 0) return fail(ENOENT);
  if (l >= path_limit) return fail(ENAMETOOLONG);

  // stack: the rest of the input at its high end, from index p.
  char stack[path_limit + 1];
  char out[path_limit + 1];
  size_t p = sizeof stack - l - 1;
  memcpy(stack + p, name, l + 1);
  size_t q = 0, nup = 0;
  int links = 0;
  char check_dir = 0;

  for (;;) {
    if (stack[p] == '/') {
      q = 0;
      out[q++] = '/';
      p++;
      // Exactly two leading slashes before a name are kept.
      if (stack[p] == '/' && stack[p + 1] != '/' && stack[p + 1] != 0) out[q++] = '/';
      while (stack[p] == '/') p++;
      check_dir = 0;
      nup = 0;
      continue;
    }
    const char* end = strchr(stack + p, '/');
    size_t l0 = end ? static_cast<size_t>(end - (stack + p)) : strlen(stack + p);
    if (l0 == 0 && (!check_dir || q == 0)) break;  // an emptied output needs no check
    if (l0 == 1 && stack[p] == '.') {
      p++;
      while (stack[p] == '/') p++;
      continue;
    }
    bool dotdot = l0 == 2 && stack[p] == '.' && stack[p + 1] == '.';
    size_t len = l0;
    if (q && out[q - 1] != '/') {
      if (p == 0) return fail(ENAMETOOLONG);
      stack[--p] = '/';
      len++;
    }
    if (q + len >= path_limit) return fail(ENAMETOOLONG);
    memcpy(out + q, stack + p, len);
    out[q + len] = 0;
    p += len;
    char after = stack[p];

    if (dotdot) {
      if (q <= 3 * nup) {  // only uncancelled ".." so far: keep it
        nup++;
        q += len;
        while (stack[p] == '/') p++;
        continue;
      }
      if (!check_dir) {
        q = drop_component(out, q);
        while (stack[p] == '/') p++;
        continue;
      }
    }

    ssize_t k = readlink(out, stack, p);
    if (k == static_cast<ssize_t>(p)) return fail(ENAMETOOLONG);
    if (k == 0) return fail(ENOENT);
    if (k < 0) {
      if (errno != EINVAL) return nullptr;
      if (dotdot) {
        q = drop_component(out, q);
      } else if (l0 == 0) {
        check_dir = 0;  // the trailing-slash check passed; nothing to keep
      } else {
        q += len;
        check_dir = after;
      }
      while (stack[p] == '/') p++;
      continue;
    }

    // A symbolic link: its text replaces the component.
    if (++links == 40) return fail(ELOOP);
    if (stack[k - 1] == '/')
      while (stack[p] == '/') p++;
    p -= static_cast<size_t>(k);
    memmove(stack + p, stack, static_cast<size_t>(k));
  }

  out[q] = 0;
  const char* result = out;
  if (out[0] != '/') {
    // Uncancelled ".." components and names, relative to the current
    // directory: resolve the ".." against the text getcwd gives.
    if (!getcwd(stack, sizeof stack)) return nullptr;
    size_t c = strlen(stack);
    size_t skip = 0;
    for (size_t i = 0; i < nup; i++) {
      while (c > 1 && stack[c - 1] != '/') c--;
      if (c > 1) c--;  // the slash, unless it is the root
      skip += out[skip + 2] == '/' ? 3 : 2;
    }
    const char* rest = out + skip;
    size_t r = strlen(rest);
    if (r) {
      bool slash = stack[c - 1] != '/';
      if (c + slash + r >= path_limit) return fail(ENAMETOOLONG);
      if (slash) stack[c++] = '/';
      memcpy(stack + c, rest, r);
      c += r;
    }
    stack[c] = 0;
    result = stack;
  }
  if (!resolved) return strdup(result);
  return static_cast<char*>(memcpy(resolved, result, strlen(result) + 1));
}
