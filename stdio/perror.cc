// perror, remove and rename.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

using namespace tarn;

extern "C" void perror(const char* s) noexcept {
  FILE* f = stderr;
  // The message is looked up before the lock and the writes, so an error they raise cannot change
  // which one is printed.
  const char* text = strerror(current_thread()->errno_value);
  stream_guard g(f);
  int orientation = f->orientation;
  locale_t locale = f->stream_locale;
  if (s && *s) {
    buffered_write(reinterpret_cast<const unsigned char*>(s), strlen(s), f);
    buffered_write(reinterpret_cast<const unsigned char*>(": "), 2, f);
  }
  buffered_write(reinterpret_cast<const unsigned char*>(text), strlen(text), f);
  putc_unlocked_inline('\n', f);
  // Putting both back leaves an unoriented stderr unoriented, so a later wide write can still
  // choose.
  f->orientation = orientation;
  f->stream_locale = locale;
}

extern "C" int remove(const char* path) noexcept {
  long r = sys(SYS_unlink, path);
  // The raw result is a negative errno, so EISDIR for a directory leads to rmdir without reaching
  // errno.
  if (r == -EISDIR) r = sys(SYS_rmdir, path);
  return static_cast<int>(syscall_result(r));
}

extern "C" int rename(const char* from, const char* to) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_rename, from, to)));
}
