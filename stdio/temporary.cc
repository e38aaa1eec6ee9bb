// Temporary files and names: tmpfile, tmpnam, tempnam.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "stdio/stream.h"

namespace tarn {
namespace {

// Bounds the name search in each of the three functions below, so that repeated clashes end in a
// null result.
constexpr int attempts = 100;

// Replaces the six characters at `x` with letters from 'A'-'P' or 'a'-'p',
// mixed from the real-time clock, the thread id and the address of the
// name.
void fill_name(char* x) {
  timespec ts;
  sys(SYS_clock_gettime, CLOCK_REALTIME, &ts);
  unsigned long r = static_cast<unsigned long>(ts.tv_nsec) * 65537 ^ static_cast<unsigned long>(ts.tv_sec) ^
                    (static_cast<unsigned long>(current_thread()->kernel_tid) << 20) ^
                    reinterpret_cast<unsigned long>(x);
  // The multiplication spreads the low bits upward and the shift folds high bits back into the low
  // 30, which are all the loop uses.
  r *= 0x9e3779b97f4a7c15UL;
  r ^= r >> 29;
  // Five bits make a letter: four pick one of 16, the fifth adds 32 for lower case. Bits 10011
  // give 'A' + 3 + 32, 'd'.
  for (int i = 0; i < 6; i++, r >>= 5) x[i] = static_cast<char>('A' + (r & 15) + (r & 16) * 2);
}

// Accepts a name nothing exists under.
bool name_is_free(const char* path) {
  char link[1];
  // readlink does not follow the link itself, so a dangling symbolic link counts as taken.
  return sys(SYS_readlink, path, link, sizeof link) == -ENOENT;
}

// Shared by the tmpnam calls that pass null; each success overwrites the previous name.
constinit char static_name[L_tmpnam];

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" FILE* tmpfile() noexcept {
  char name[] = "/tmp/tmpfile_XXXXXX";
  for (int i = 0; i < attempts; i++) {
    fill_name(name + sizeof name - 7);
    // O_EXCL makes the existence check and the creation one step.
    long fd = sys(SYS_open, name, O_RDWR | O_CREAT | O_EXCL | O_LARGEFILE, 0600);
    if (fd >= 0) {
      // The open descriptor keeps the nameless file alive until it is closed.
      sys(SYS_unlink, name);
      FILE* f = fdopen(static_cast<int>(fd), "w+");
      if (!f) sys(SYS_close, fd);
      return f;
    }
    // Only a name clash is worth another try.
    if (fd != -EEXIST) {
      syscall_result(fd);
      return nullptr;
    }
  }
  set_errno(EEXIST);
  return nullptr;
}

extern "C" char* tmpnam(char* s) noexcept {
  char name[] = "/tmp/tmpnam_XXXXXX";
  for (int i = 0; i < attempts; i++) {
    fill_name(name + sizeof name - 7);
    if (name_is_free(name)) return strcpy(s ? s : static_name, name);
  }
  return nullptr;
}

extern "C" char* tempnam(const char* dir, const char* prefix) noexcept {
  if (!dir) dir = "/tmp";
  if (!prefix) prefix = "temp";
  size_t dl = strlen(dir), pl = strlen(prefix);
  // At the largest accepted sum, 4087, the terminator lands at index 4095, the last of name.
  if (dl + pl >= 4088) {
    set_errno(ENAMETOOLONG);
    return nullptr;
  }
  char name[4096];
  memcpy(name, dir, dl);
  name[dl] = '/';
  memcpy(name + dl + 1, prefix, pl);
  name[dl + 1 + pl] = '_';
  name[dl + pl + 8] = 0;
  for (int i = 0; i < attempts; i++) {
    fill_name(name + dl + pl + 2);
    // The caller owns the copy and must free it.
    if (name_is_free(name)) return strdup(name);
  }
  return nullptr;
}
