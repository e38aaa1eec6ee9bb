// getcwd and get_current_dir_name.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "runtime/syscall.h"

extern "C" char* getcwd(char* buf, size_t size) noexcept {
  char own[4096];
  char* dst = buf;
  if (!buf) {
    dst = own;
    size = sizeof own;
  } else if (!size) {
    tarn::set_errno(EINVAL);
    return nullptr;
  }
  long r = tarn::sys(SYS_getcwd, dst, size);
  if (r < 0) {
    tarn::syscall_result(r);
    return nullptr;
  }
  // An unreachable directory comes back without its leading '/'.
  if (r == 0 || dst[0] != '/') {
    tarn::set_errno(ENOENT);
    return nullptr;
  }
  if (buf) return buf;
  size_t n = strlen(own) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (copy) memcpy(copy, own, n);
  return copy;
}

// $PWD when it names the current directory (same device and inode as
// "."), which keeps the user's view through symbolic links; else getcwd.
extern "C" char* get_current_dir_name() noexcept {
  const char* pwd = getenv("PWD");
  if (pwd && pwd[0] == '/') {
    struct stat a, b;
    if (stat(pwd, &a) == 0 && stat(".", &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) return strdup(pwd);
  }
  return getcwd(nullptr, 0);
}
