// The exec family: execve and the forms built on it, with the PATH search.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "sys/descriptor.h"

extern "C" char** __environ;

using namespace tarn;

namespace {

constexpr char default_path[] = "/usr/local/bin:/bin:/usr/bin";
constexpr size_t name_examined = 256;   // bytes of the file name looked at
constexpr size_t path_examined = 4095;  // bytes of PATH looked at
constexpr int at_empty_path = 0x1000;

// Counts the arguments after `first` up to the terminating null pointer.
size_t count_arguments(const char* first, va_list ap) {
  size_t n = 0;
  if (first)
    while (va_arg(ap, const char*)) n++;
  return first ? n + 1 : 0;
}

// Fills argv[0..n] from `first` and the n-1 arguments that follow it,
// then the null pointer; the va_list is left after that null.
void collect_arguments(char** argv, size_t n, const char* first, va_list ap) {
  if (n) argv[0] = const_cast<char*>(first);
  for (size_t i = 1; i < n; i++) argv[i] = va_arg(ap, char*);
  argv[n] = nullptr;
  if (n) (void)va_arg(ap, char*);
}

// Calls run(argv) with `first` and the arguments after it, up to the null
// pointer, gathered into a vector on the stack; `ap` is left after the null.
template <typename Run> int with_argument_vector(const char* first, va_list ap, Run run) {
  va_list count;
  va_copy(count, ap);
  size_t n = count_arguments(first, count);
  va_end(count);
  char* argv[n + 1];
  collect_arguments(argv, n, first, ap);
  return run(argv);
}

}  // namespace

extern "C" int execve(const char* path, char* const argv[], char* const envp[]) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_execve, path, argv, envp)));
}

extern "C" int execv(const char* path, char* const argv[]) noexcept { return execve(path, argv, __environ); }

extern "C" int execvpe(const char* file, char* const argv[], char* const envp[]) noexcept {
  set_errno(ENOENT);
  if (!*file) return -1;
  if (strchr(file, '/')) return execve(file, argv, envp);

  const char* path = getenv("PATH");
  if (!path) path = default_path;
  size_t k = strnlen(file, name_examined);
  if (k > name_examined - 1) {
    set_errno(ENAMETOOLONG);
    return -1;
  }
  size_t l = strnlen(path, path_examined) + 1;
  char buffer[l + k + 1];

  bool denied = false;
  for (const char* p = path;; p++) {
    const char* end = strchrnul(p, ':');
    size_t len = static_cast<size_t>(end - p);
    if (len < l) {
      memcpy(buffer, p, len);
      size_t at = len;
      if (len) buffer[at++] = '/';
      memcpy(buffer + at, file, k + 1);
      execve(buffer, argv, envp);
      switch (errno) {
        case EACCES: denied = true; break;
        case ENOENT:
        case ENOTDIR: break;
        default: return -1;
      }
    }
    if (!*end) break;
    p = end;
  }
  if (denied) set_errno(EACCES);
  return -1;
}

extern "C" int execvp(const char* file, char* const argv[]) noexcept { return execvpe(file, argv, __environ); }

extern "C" int execl(const char* path, const char* arg, ...) noexcept {
  va_list ap;
  va_start(ap, arg);
  int r = with_argument_vector(arg, ap, [&](char** argv) { return execv(path, argv); });
  va_end(ap);
  return r;
}

extern "C" int execlp(const char* file, const char* arg, ...) noexcept {
  va_list ap;
  va_start(ap, arg);
  int r = with_argument_vector(arg, ap, [&](char** argv) { return execvp(file, argv); });
  va_end(ap);
  return r;
}

extern "C" int execle(const char* path, const char* arg, ...) noexcept {
  va_list ap;
  va_start(ap, arg);
  int r = with_argument_vector(arg, ap, [&](char** argv) { return execve(path, argv, va_arg(ap, char* const*)); });
  va_end(ap);
  return r;
}

extern "C" int fexecve(int fd, char* const argv[], char* const envp[]) noexcept {
  long r = sys(SYS_execveat, fd, "", argv, envp, at_empty_path);
  if (r != -ENOSYS) return static_cast<int>(syscall_result(r));
  char name[descriptor_path_size];
  descriptor_path(name, fd);
  r = sys(SYS_execve, name, argv, envp);
  if (r == -ENOENT) r = -EBADF;
  return static_cast<int>(syscall_result(r));
}
