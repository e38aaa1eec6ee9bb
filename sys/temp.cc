// Unique temporary names: mkostemps and its forms, mkdtemp, mktemp.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include "runtime/syscall.h"

namespace {

// Makes unique names by overwriting the template's six X bytes in place, retrying while the name
// is taken. name_part checks the template and finds the bytes, and fill_name fills them; then
// mkostemps opens a file, mkdtemp makes a directory, and mktemp only looks whether the name
// exists.
constexpr int attempts = 100;

// Overwrites six bytes with letters from 'A'..'P' and 'a'..'p'.
void fill_name(char* p) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  unsigned long r = static_cast<unsigned long>(ts.tv_sec) + static_cast<unsigned long>(ts.tv_nsec) +
                    65537ul * reinterpret_cast<uintptr_t>(tarn::current_thread());
  // Five bits make a letter: four pick one of sixteen and the fifth adds 32 for lower case. 19
  // gives 65 + 3 + 32 = 100, 'd'.
  for (int i = 0; i < 6; i++, r >>= 5) p[i] = static_cast<char>('A' + (r & 15) + 2 * (r & 16));
}

// The six bytes to replace, or null (errno EINVAL) when the template lacks
// "XXXXXX" right before a suffix of `suffix` bytes.
char* name_part(char* t, long suffix) {
  if (!t || suffix < 0) {
    tarn::set_errno(EINVAL);
    return nullptr;
  }
  size_t len = strlen(t);
  // The length is tested first because len - 6 would wrap around for a shorter string.
  if (len < 6 || static_cast<size_t>(suffix) > len - 6) {
    tarn::set_errno(EINVAL);
    return nullptr;
  }
  char* p = t + len - suffix - 6;
  if (memcmp(p, "XXXXXX", 6)) {
    tarn::set_errno(EINVAL);
    return nullptr;
  }
  return p;
}

}  // namespace

extern "C" int mkostemps(char* t, int suffix, int flags) {
  char* p = name_part(t, suffix);
  if (!p) return -1;
  // O_EXCL makes open fail with EEXIST on an existing name, which is what drives the retry.
  flags = (flags & ~O_ACCMODE) | O_RDWR | O_CREAT | O_EXCL;
  for (int i = 0; i < attempts; i++) {
    fill_name(p);
    int fd = open(t, flags, 0600);
    if (fd >= 0) return fd;
    if (tarn::current_thread()->errno_value != EEXIST) break;
  }
  // Restores the template so that the caller can pass it again.
  memcpy(p, "XXXXXX", 6);
  return -1;
}

extern "C" int mkstemp(char* t) { return mkostemps(t, 0, 0); }
extern "C" int mkstemps(char* t, int suffix) { return mkostemps(t, suffix, 0); }
extern "C" int mkostemp(char* t, int flags) { return mkostemps(t, 0, flags); }

extern "C" char* mkdtemp(char* t) {
  char* p = name_part(t, 0);
  if (!p) return nullptr;
  for (int i = 0; i < attempts; i++) {
    fill_name(p);
    long r = tarn::sys(SYS_mkdir, t, 0700);
    if (r == 0) return t;
    tarn::syscall_result(r);
    if (r != -EEXIST) break;
  }
  memcpy(p, "XXXXXX", 6);
  return nullptr;
}

extern "C" char* mktemp(char* t) noexcept {
  char* p = name_part(t, 0);
  if (!p) {
    if (t) *t = 0;
    return t;
  }
  for (int i = 0; i < attempts; i++) {
    fill_name(p);
    struct stat st;
    if (stat(t, &st)) {
      // ENOENT means the name is free; another error empties the string, mktemp's sign of failure.
      if (tarn::current_thread()->errno_value != ENOENT) *t = 0;
      return t;
    }
  }
  *t = 0;
  tarn::set_errno(EEXIST);
  return t;
}
