// Thread names: pthread_setname_np and pthread_getname_np.
#include <errno.h>
#include <pthread.h>
#include <string.h>
#include "runtime/syscall.h"
#include "runtime/thread.h"

using namespace tarn;

namespace {

constexpr int pr_set_name = 15, pr_get_name = 16;
constexpr int at_fdcwd = -100;
constexpr int o_rdonly = 0, o_wronly = 1, o_cloexec = 02000000;
constexpr size_t name_buffer = 16;  // 15 bytes and the terminator

// "/proc/self/task/<tid>/comm"
void comm_path(char* out, int tid) {
  const char head[] = "/proc/self/task/";
  char* p = out;
  for (const char* s = head; *s; s++) *p++ = *s;
  char digits[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(tid);
  // Digits come out lowest first and are copied back in reverse: 305 is stored as 5, 0, 3. The
  // do-while makes 0 yield one digit.
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) *p++ = digits[--n];
  for (const char* s = "/comm"; *s; s++) *p++ = *s;
  *p = 0;
}

}  // namespace

extern "C" int pthread_setname_np(pthread_t t, const char* name) noexcept {
  // The scan stops at 16 bytes, so 15 characters pass and 16 or more give ERANGE.
  size_t n = strnlen(name, name_buffer);
  if (n >= name_buffer) return ERANGE;
  auto* td = reinterpret_cast<thread_descriptor*>(t);
  // prctl names only the calling thread; another one is reached through its comm file, using the
  // kernel id in its descriptor, so t must still be valid.
  if (td == current_thread()) return static_cast<int>(-sys(SYS_prctl, pr_set_name, name, 0, 0, 0));
  char path[48];
  comm_path(path, td->kernel_tid);
  long fd = sys(SYS_openat, at_fdcwd, path, o_wronly | o_cloexec);
  if (fd < 0) return static_cast<int>(-fd);
  long w = sys(SYS_write, fd, name, n);
  sys(SYS_close, fd);
  return w < 0 ? static_cast<int>(-w) : 0;
}

extern "C" int pthread_getname_np(pthread_t t, char* buf, size_t len) noexcept {
  // prctl writes up to 16 bytes without being told the size of buf, so a smaller buffer is refused
  // even for a short name.
  if (len < name_buffer) return ERANGE;
  auto* td = reinterpret_cast<thread_descriptor*>(t);
  if (td == current_thread()) return static_cast<int>(-sys(SYS_prctl, pr_get_name, buf, 0, 0, 0));
  char path[48];
  comm_path(path, td->kernel_tid);
  long fd = sys(SYS_openat, at_fdcwd, path, o_rdonly | o_cloexec);
  if (fd < 0) return static_cast<int>(-fd);
  long r;
  do r = sys(SYS_read, fd, buf, len);
  while (r == -EINTR);
  sys(SYS_close, fd);
  if (r < 0) return static_cast<int>(-r);
  // The kernel ends the name with a newline; an empty answer is an empty name.
  size_t n = static_cast<size_t>(r);
  // For a 6-letter name plus newline n is 7, and index 6 becomes the terminator. When the read
  // filled the buffer the last byte is given up, as buf[n] would lie past the end.
  if (n == 0) buf[0] = 0;
  else if (buf[n - 1] == '\n' || n == len) buf[n - 1] = 0;
  else buf[n] = 0;
  return 0;
}
