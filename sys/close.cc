// close and posix_close.
#include <errno.h>
#include <unistd.h>
#include "runtime/syscall.h"
#include "sys/descriptor.h"

namespace tarn {
namespace {
void no_aio_close(int) {}
}  // namespace
constinit close_hook_fn aio_close_hook = no_aio_close;
}  // namespace tarn

extern "C" int close(int fd) {
  tarn::aio_close_hook(fd);
  long r = tarn::sys_cancellable(SYS_close, fd);
  // The descriptor is gone even when the close was interrupted.
  if (r == -EINTR) r = 0;
  return static_cast<int>(tarn::syscall_result(r));
}

extern "C" int posix_close(int fd, int flags) { return close(fd); }
