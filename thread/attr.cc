// Thread attributes, the process-wide defaults and pthread_getattr_np.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/layout.h"
#include "thread/lifecycle.h"

using namespace tarn;

namespace {

// Reads and writes pthread_attr_t objects by viewing their storage as thread_attributes. The
// setters check a value where a range applies and store it, and the getters copy it back.
// Initialisation starts from zero and takes the stack and guard sizes from process-wide defaults,
// which thread_creation_lock guards and pthread_setattr_default_np can raise. A stack is held as
// its top address plus its size, with a zero address meaning that no stack was given.
// pthread_getattr_np fills the same fields from a thread's descriptor, or by probing memory for
// the initial thread.
inline thread_attributes* view(pthread_attr_t* a) { return reinterpret_cast<thread_attributes*>(a); }
inline const thread_attributes* view(const pthread_attr_t* a) {
  return reinterpret_cast<const thread_attributes*>(a);
}

void default_attributes(thread_attributes* a) {
  *a = {};
  // Both sizes are read under one shared lock, so a concurrent pthread_setattr_default_np can't
  // leave a new attribute with one old and one new value.
  pthread_rwlock_rdlock(&thread_creation_lock);
  a->stack_size = default_stack_size;
  a->guard_size = default_guard_size;
  pthread_rwlock_unlock(&thread_creation_lock);
}

// Sizes below the minimum (and absurd ones) are refused.
inline bool bad_stack_size(size_t n) { return n - PTHREAD_STACK_MIN >= (size_t{1} << 62); }

// Ceilings for the defaults, 8 MiB of stack and 1 MiB of guard. They also keep the values small
// enough for the casts to unsigned when the defaults are stored.
constexpr size_t default_stack_limit = 8388608;
constexpr size_t default_guard_limit = 1048576;

}  // namespace

extern "C" int pthread_attr_init(pthread_attr_t* a) noexcept {
  default_attributes(view(a));
  return 0;
}

// Initialisation allocates nothing, so there is nothing to release.
extern "C" int pthread_attr_destroy(pthread_attr_t*) noexcept { return 0; }

extern "C" int pthread_attr_setstacksize(pthread_attr_t* a, size_t n) noexcept {
  // The check subtracts the minimum in unsigned arithmetic, so a size one byte too small wraps to
  // the largest size_t and fails the same comparison as a huge one.
  if (bad_stack_size(n)) return EINVAL;
  view(a)->stack_size = n;
  // Choosing a size drops a stack set earlier by pthread_attr_setstack; its stored top would not
  // match the new size.
  view(a)->stack_addr = 0;
  return 0;
}

extern "C" int pthread_attr_getstacksize(const pthread_attr_t* __restrict a, size_t* __restrict n) noexcept {
  *n = view(a)->stack_size;
  return 0;
}

extern "C" int pthread_attr_setstack(pthread_attr_t* a, void* addr, size_t n) noexcept {
  if (bad_stack_size(n)) return EINVAL;
  view(a)->stack_size = n;
  // The top is stored, not the base: addr 0x100000 with n 0x10000 gives 0x110000, and
  // pthread_attr_getstack subtracts the size to recover 0x100000.
  view(a)->stack_addr = reinterpret_cast<uintptr_t>(addr) + n;
  return 0;
}

extern "C" int pthread_attr_getstack(const pthread_attr_t* __restrict a, void** __restrict addr,
                                     size_t* __restrict n) noexcept {
  if (!view(a)->stack_addr) return EINVAL;
  *addr = reinterpret_cast<void*>(view(a)->stack_addr - view(a)->stack_size);
  *n = view(a)->stack_size;
  return 0;
}

extern "C" int pthread_attr_setguardsize(pthread_attr_t* a, size_t n) noexcept {
  if (n >= (size_t{1} << 61)) return EINVAL;
  view(a)->guard_size = n;
  return 0;
}

extern "C" int pthread_attr_getguardsize(const pthread_attr_t* __restrict a, size_t* __restrict n) noexcept {
  *n = view(a)->guard_size;
  return 0;
}

extern "C" int pthread_attr_setdetachstate(pthread_attr_t* a, int s) noexcept {
  // The cast turns negative values into large ones, so just 0 and 1 pass.
  if (static_cast<unsigned>(s) > 1) return EINVAL;
  view(a)->detached = s;
  return 0;
}

extern "C" int pthread_attr_getdetachstate(const pthread_attr_t* a, int* s) noexcept {
  *s = view(a)->detached;
  return 0;
}

extern "C" int pthread_attr_setinheritsched(pthread_attr_t* a, int s) noexcept {
  if (static_cast<unsigned>(s) > 1) return EINVAL;
  view(a)->explicit_sched = s;
  return 0;
}

extern "C" int pthread_attr_getinheritsched(const pthread_attr_t* __restrict a, int* __restrict s) noexcept {
  *s = view(a)->explicit_sched;
  return 0;
}

extern "C" int pthread_attr_setschedpolicy(pthread_attr_t* a, int policy) noexcept {
  view(a)->sched_policy = policy;
  return 0;
}

extern "C" int pthread_attr_getschedpolicy(const pthread_attr_t* __restrict a, int* __restrict policy) noexcept {
  *policy = view(a)->sched_policy;
  return 0;
}

extern "C" int pthread_attr_setschedparam(pthread_attr_t* __restrict a,
                                          const struct sched_param* __restrict p) noexcept {
  view(a)->sched_priority = p->sched_priority;
  return 0;
}

extern "C" int pthread_attr_getschedparam(const pthread_attr_t* __restrict a,
                                          struct sched_param* __restrict p) noexcept {
  p->sched_priority = view(a)->sched_priority;
  return 0;
}

extern "C" int pthread_attr_setscope(pthread_attr_t*, int scope) noexcept {
  // Nothing is stored, since system scope is the one accepted value; pthread_attr_getscope can
  // therefore answer with a constant.
  if (scope == PTHREAD_SCOPE_SYSTEM) return 0;
  return scope == PTHREAD_SCOPE_PROCESS ? ENOTSUP : EINVAL;
}

extern "C" int pthread_attr_getscope(const pthread_attr_t* __restrict, int* __restrict scope) noexcept {
  *scope = PTHREAD_SCOPE_SYSTEM;
  return 0;
}

extern "C" int pthread_setattr_default_np(const pthread_attr_t* attr) noexcept {
  thread_attributes a = *view(attr);
  // Only the two sizes can become defaults, so an attribute with any other field set is refused
  // before anything changes.
  if (a.stack_addr || a.detached || a.explicit_sched || a.sched_policy || a.sched_priority || a.reserved[0] ||
      a.reserved[1])
    return EINVAL;
  size_t stack = a.stack_size < default_stack_limit ? a.stack_size : default_stack_limit;
  size_t guard = a.guard_size < default_guard_limit ? a.guard_size : default_guard_limit;
  pthread_rwlock_wrlock(&thread_creation_lock);
  // Defaults only grow: a 16 MiB request is first cut to 8 MiB, and one below the current default
  // changes nothing yet still returns 0.
  if (stack > default_stack_size) default_stack_size = static_cast<unsigned>(stack);
  if (guard > default_guard_size) default_guard_size = static_cast<unsigned>(guard);
  pthread_rwlock_unlock(&thread_creation_lock);
  return 0;
}

extern "C" int pthread_getattr_default_np(pthread_attr_t* a) noexcept {
  default_attributes(view(a));
  return 0;
}

extern "C" int pthread_getattr_np(pthread_t t, pthread_attr_t* attr) noexcept {
  auto* td = reinterpret_cast<thread_descriptor*>(t);
  thread_attributes* a = view(attr);
  *a = {};
  // Relies on the order of the join states: those above join_joinable count as detached.
  a->detached = td->join_state > join_joinable;
  a->guard_size = td->guard_bytes;
  if (td->stack_top) {
    a->stack_addr = reinterpret_cast<uintptr_t>(td->stack_top);
    a->stack_size = td->stack_bytes;
    return 0;
  }
  // The initial thread: the stack ends just above the auxiliary vector;
  // probe downward for the mapped extent.  Growing a page in place fails
  // with ENOMEM while the next page up is mapped.
  uintptr_t top = (reinterpret_cast<uintptr_t>(runtime_state.aux_vector) + 4095) & ~uintptr_t{4095};
  size_t l = 4096;
  constexpr long mremap_no_move = 0;
  for (;;) {
    // The top l bytes are known to be mapped, and this tries the page just below them. With three
    // pages mapped, l goes 4096, 8192, 12288, and the fourth page ends the loop with another
    // error.
    long r = sys(SYS_mremap, top - 4096 - l, 4096, 8192, mremap_no_move);
    if (r != -ENOMEM) {
      // If the page did grow, it is cut back to its single page.
      if (!is_error_result(r)) sys(SYS_mremap, r, 8192, 4096, mremap_no_move);
      break;
    }
    l += 4096;
  }
  a->stack_addr = top;
  a->stack_size = l;
  return 0;
}
