// scandir, alphasort, versionsort.
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "runtime/syscall.h"

// Reads a directory into a heap array of separately allocated entries, filtered and sorted on
// request. scandir copies each accepted entry from readdir, sorts the finished array and hands it
// over through list, and the caller then frees the entries and the array. On failure it frees what
// it gathered and leaves *list untouched. alphasort and versionsort are comparison functions to
// pass as compar.
extern "C" int scandir(const char* path, struct dirent*** list, int (*filter)(const struct dirent*),
                       int (*compar)(const struct dirent**, const struct dirent**)) {
  DIR* d = opendir(path);
  if (!d) return -1;
  // The loop clears errno to recognise read errors, so the caller's value is kept for a successful
  // return.
  int saved = tarn::current_thread()->errno_value;
  struct dirent** names = nullptr;
  size_t count = 0, capacity = 0;
  bool failed = false;
  int e_now = 0;
  for (;;) {
    // readdir leaves errno alone at the end and sets it on a read error.
    tarn::set_errno(0);
    struct dirent* e = readdir(d);
    if (!e) {
      e_now = tarn::current_thread()->errno_value;
      failed = e_now != 0;
      break;
    }
    if (filter && !filter(e)) continue;
    if (count == capacity) {
      // Capacity runs 0, 1, 3, 7, 15; the added 1 gets it off zero.
      size_t grown = capacity * 2 + 1;
      void* p = realloc(names, grown * sizeof *names);
      if (!p) {
        failed = true;
        e_now = ENOMEM;
        break;
      }
      names = static_cast<struct dirent**>(p);
      capacity = grown;
    }
    // readdir may reuse its entry, so each is copied, at its own record length.
    struct dirent* copy = static_cast<struct dirent*>(malloc(e->d_reclen));
    if (!copy) {
      failed = true;
      e_now = ENOMEM;
      break;
    }
    memcpy(copy, e, e->d_reclen);
    names[count++] = copy;
  }
  closedir(d);
  if (failed) {
    while (count) free(names[--count]);
    free(names);
    tarn::set_errno(e_now);
    return -1;
  }
  // The count is returned as an int and must fit.
  if (count > 0x7fffffff) {
    while (count) free(names[--count]);
    free(names);
    tarn::set_errno(EOVERFLOW);
    return -1;
  }
  if (compar)
    qsort(names, count, sizeof *names, reinterpret_cast<int (*)(const void*, const void*)>(compar));
  *list = names;
  tarn::set_errno(saved);
  return static_cast<int>(count);
}

extern "C" int alphasort(const struct dirent** a, const struct dirent** b) {
  // Collation is byte order in every locale tarn has.
  return strcmp((*a)->d_name, (*b)->d_name);
}

// Compares digit runs as numbers, so "file2" sorts before "file10".
extern "C" int versionsort(const struct dirent** a, const struct dirent** b) {
  return strverscmp((*a)->d_name, (*b)->d_name);
}
