// Resource limits, usage and priorities.
#include <errno.h>
#include <sys/resource.h>
#include "runtime/syscall.h"
#include "thread/broadcast.h"

using tarn::sys;
using tarn::syscall_result;

static_assert(sizeof(struct rlimit) == 16);
static_assert(sizeof(struct rusage) == 144);

namespace {

// setrlimit on kernels without prlimit64: the old call acts on one thread,
// so every thread makes it; the first failure stops the others.
struct limit_change {
  int resource;
  const struct rlimit* limit;
  int error;
};

void set_limit_on_thread(void* p) {
  auto* change = static_cast<limit_change*>(p);
  if (change->error) return;
  long r = sys(SYS_setrlimit, change->resource, change->limit);
  if (r < 0) change->error = static_cast<int>(-r);
}

}  // namespace

extern "C" {

int prlimit(pid_t pid, int resource, const struct rlimit* limit, struct rlimit* old) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_prlimit64, pid, resource, limit, old)));
}

int getrlimit(int resource, struct rlimit* limit) noexcept {
  long r = sys(SYS_prlimit64, 0, resource, 0, limit);
  if (r == -ENOSYS) r = sys(SYS_getrlimit, resource, limit);
  return static_cast<int>(syscall_result(r));
}

int setrlimit(int resource, const struct rlimit* limit) noexcept {
  long r = sys(SYS_prlimit64, 0, resource, limit, 0);
  if (r != -ENOSYS) return static_cast<int>(syscall_result(r));
  limit_change change = {resource, limit, 0};
  tarn::run_on_all_threads(set_limit_on_thread, &change);
  return static_cast<int>(syscall_result(-change.error));
}

int getrusage(int who, struct rusage* usage) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_getrusage, who, usage)));
}

// The kernel answers 20 - nice, so that no success looks like an error.
int getpriority(int which, id_t who) noexcept {
  long r = sys(SYS_getpriority, which, who);
  if (r < 0) return static_cast<int>(syscall_result(r));
  return static_cast<int>(20 - r);
}

int setpriority(int which, id_t who, int value) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_setpriority, which, who, value)));
}

}  // extern "C"
