// Scheduling: yielding, priorities, processor affinity and the current CPU.
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <string.h>
#include "process/signal.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "runtime/vdso.h"

using tarn::sys;
using tarn::syscall_result;

extern "C" {

int sched_yield() noexcept { return static_cast<int>(syscall_result(sys(SYS_sched_yield))); }

int sched_get_priority_max(int policy) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_sched_get_priority_max, policy)));
}

int sched_get_priority_min(int policy) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_sched_get_priority_min, policy)));
}

int sched_rr_get_interval(pid_t pid, struct timespec* interval) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_sched_rr_get_interval, pid, interval)));
}

// Process-wide scheduling is left to the per-thread functions: the kernel's
// calls act on one thread only, which would mislead a caller who names the
// process.
int sched_getparam(pid_t, struct sched_param*) noexcept {
  tarn::set_errno(ENOSYS);
  return -1;
}
int sched_setparam(pid_t, const struct sched_param*) noexcept {
  tarn::set_errno(ENOSYS);
  return -1;
}
int sched_getscheduler(pid_t) noexcept {
  tarn::set_errno(ENOSYS);
  return -1;
}
int sched_setscheduler(pid_t, int, const struct sched_param*) noexcept {
  tarn::set_errno(ENOSYS);
  return -1;
}

int sched_setaffinity(pid_t pid, size_t size, const cpu_set_t* set) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_sched_setaffinity, pid, size, set)));
}

// The kernel writes only as many bytes as its own mask has; the rest of the
// caller's set is cleared.
int sched_getaffinity(pid_t pid, size_t size, cpu_set_t* set) noexcept {
  long r = sys(SYS_sched_getaffinity, pid, size, set);
  if (r < 0) return static_cast<int>(syscall_result(r));
  if (static_cast<size_t>(r) < size) memset(reinterpret_cast<char*>(set) + r, 0, size - r);
  return 0;
}

int __sched_cpucount(size_t size, const cpu_set_t* set) noexcept {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(set);
  int n = 0;
  for (size_t i = 0; i < size; i++) n += __builtin_popcount(p[i]);
  return n;
}

}  // extern "C"

namespace {

// Keeps a thread's kernel id valid while it is used.
class tid_hold {
 public:
  explicit tid_hold(pthread_t t) : td_(reinterpret_cast<tarn::thread_descriptor*>(t)) {
    tarn::block_signals(tarn::application_signal_mask, &saved_);
    tarn::internal_lock(&td_->tid_lock);
  }
  ~tid_hold() {
    tarn::internal_unlock(&td_->tid_lock);
    tarn::restore_signals(&saved_);
  }
  int tid() const { return td_->kernel_tid; }

 private:
  tarn::thread_descriptor* td_;
  unsigned long saved_;
};

}  // namespace

extern "C" int pthread_setaffinity_np(pthread_t t, size_t size, const cpu_set_t* set) noexcept {
  tid_hold hold(t);
  if (!hold.tid()) return ESRCH;
  return static_cast<int>(-sys(SYS_sched_setaffinity, hold.tid(), size, set));
}

extern "C" int pthread_getaffinity_np(pthread_t t, size_t size, cpu_set_t* set) noexcept {
  long r;
  {
    tid_hold hold(t);
    if (!hold.tid()) return ESRCH;
    r = sys(SYS_sched_getaffinity, hold.tid(), size, set);
  }
  if (r < 0) return static_cast<int>(-r);
  if (static_cast<size_t>(r) < size) memset(reinterpret_cast<char*>(set) + r, 0, size - r);
  return 0;
}

// sched_getcpu calls through a pointer that first points at a resolver:
// the resolver finds the vDSO's routine once and puts it (or null) in its
// own place.
namespace {

using getcpu_function = long (*)(unsigned*, unsigned*, void*);

long resolve_getcpu(unsigned* cpu, unsigned* node, void* cache);

constinit getcpu_function getcpu_entry = resolve_getcpu;

long resolve_getcpu(unsigned* cpu, unsigned* node, void* cache) {
  auto found = reinterpret_cast<getcpu_function>(tarn::vdso_symbol("LINUX_2.6", "__vdso_getcpu"));
  getcpu_function expected = resolve_getcpu;
  __atomic_compare_exchange_n(&getcpu_entry, &expected, found, false, __ATOMIC_RELEASE, __ATOMIC_RELAXED);
  return found ? found(cpu, node, cache) : -ENOSYS;
}

}  // namespace

extern "C" int sched_getcpu() noexcept {
  unsigned cpu = 0;
  getcpu_function f = __atomic_load_n(&getcpu_entry, __ATOMIC_ACQUIRE);
  long r = f ? f(&cpu, nullptr, nullptr) : -ENOSYS;
  if (r == -ENOSYS) r = sys(SYS_getcpu, &cpu, 0, 0);
  if (r < 0) return static_cast<int>(syscall_result(r));
  return static_cast<int>(cpu);
}
