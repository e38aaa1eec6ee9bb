// Signal sets: only the first word is used; 32, 33 and 34 cannot be added.
#include <errno.h>
#include "process/signal.h"
#include "runtime/syscall.h"

// Treats a set as one 64-bit word in which signal n is bit n-1, so signal 35 is 1UL << 34. Adding
// or deleting a reserved or out-of-range signal fails with EINVAL, and a filled set omits the
// reserved ones.
static_assert(sizeof(sigset_t) == 128);

namespace {
// The cast folds two checks into one: 0 becomes 0xffffffff and fails the comparison, as negative
// numbers do.
inline bool valid(int sig) { return static_cast<unsigned>(sig - 1) < 64 && (sig < 32 || sig > 34); }
inline unsigned long bit(int sig) { return 1UL << (sig - 1); }
}  // namespace

extern "C" {

int sigemptyset(sigset_t* s) noexcept {
  for (unsigned long& w : s->__bits) w = 0;
  return 0;
}

int sigfillset(sigset_t* s) noexcept {
  sigemptyset(s);
  s->__bits[0] = tarn::application_signal_mask;
  return 0;
}

int sigaddset(sigset_t* s, int sig) noexcept {
  if (!valid(sig)) return static_cast<int>(tarn::syscall_result(-EINVAL));
  s->__bits[0] |= bit(sig);
  return 0;
}

int sigdelset(sigset_t* s, int sig) noexcept {
  if (!valid(sig)) return static_cast<int>(tarn::syscall_result(-EINVAL));
  s->__bits[0] &= ~bit(sig);
  return 0;
}

int sigismember(const sigset_t* s, int sig) noexcept {
  // Out-of-range numbers count as absent and never reach the shift. Unlike the add and delete
  // calls, this accepts 32 to 34.
  if (static_cast<unsigned>(sig - 1) >= 64) return 0;
  return (s->__bits[0] & bit(sig)) != 0;
}

int sigisemptyset(const sigset_t* s) noexcept { return s->__bits[0] == 0; }

int sigandset(sigset_t* d, const sigset_t* a, const sigset_t* b) noexcept {
  d->__bits[0] = a->__bits[0] & b->__bits[0];
  return 0;
}

int sigorset(sigset_t* d, const sigset_t* a, const sigset_t* b) noexcept {
  d->__bits[0] = a->__bits[0] | b->__bits[0];
  return 0;
}

}  // extern "C"
