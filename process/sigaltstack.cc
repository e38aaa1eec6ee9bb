/*
 * Checks a new alternate signal stack before the kernel sees it: a size below MINSIGSTKSZ gives
 * ENOMEM unless SS_DISABLE is set, and SS_ONSTACK gives EINVAL.
 */
#include <errno.h>
#include "runtime/syscall.h"
#include "process/signal.h"

static_assert(sizeof(stack_t) == 24);
static_assert(__builtin_offsetof(stack_t, ss_size) == 16);

extern "C" int sigaltstack(const stack_t* __restrict ss, stack_t* __restrict old) noexcept {
  if (ss) {
    if (!(ss->ss_flags & SS_DISABLE) && ss->ss_size < MINSIGSTKSZ) return static_cast<int>(tarn::syscall_result(-ENOMEM));
    if (ss->ss_flags & SS_ONSTACK) return static_cast<int>(tarn::syscall_result(-EINVAL));
  }
  return static_cast<int>(tarn::syscall_result(tarn::sys(SYS_sigaltstack, ss, old)));
}
