// The ISO C thread functions, mapped onto the POSIX ones.
#include <errno.h>
#include <pthread.h>
#include <threads.h>
#include "runtime/syscall.h"
#include "thread/lifecycle.h"

using namespace tarn;

// Carries the ISO C thread, sleep and thread-storage calls over to the POSIX functions or system
// calls beneath them. A thread's int result travels as a pointer: pthread_exit stores it and
// thrd_join narrows it back. Creation passes an all-ones attribute pointer, which asks for the
// start path of a routine returning int.
extern "C" int thrd_create(thrd_t* t, thrd_start_t routine, void* argument) noexcept {
  int r = pthread_create(t, iso_thread_marker(), reinterpret_cast<void* (*)(void*)>(reinterpret_cast<void (*)()>(routine)), argument);
  if (r == 0) return thrd_success;
  return r == EAGAIN ? thrd_nomem : thrd_error;
}

// Sign-extended into the pointer, so -1 comes back from thrd_join as -1.
extern "C" void thrd_exit(int result) { pthread_exit(reinterpret_cast<void*>(static_cast<long>(result))); }

extern "C" int thrd_join(thrd_t t, int* result) {
  void* value;
  pthread_join(t, &value);
  if (result) *result = static_cast<int>(reinterpret_cast<long>(value));
  return thrd_success;
}

// pthread_detach returns 0 on every path, the value of thrd_success.
extern "C" int thrd_detach(thrd_t t) noexcept { return pthread_detach(t); }
extern "C" thrd_t thrd_current() noexcept { return pthread_self(); }
extern "C" int thrd_equal(thrd_t a, thrd_t b) noexcept { return pthread_equal(a, b); }

extern "C" int thrd_sleep(const struct timespec* request, struct timespec* remaining) {
  long r = sys_cancellable(SYS_nanosleep, request, remaining);
  if (r == 0) return 0;
  // An interrupted sleep gives -1, any other failure -2.
  return r == -EINTR ? -1 : -2;
}

extern "C" void thrd_yield() noexcept { sys(SYS_sched_yield); }

// The destructor runs during pthread_exit, after the cleanup handlers.
extern "C" int tss_create(tss_t* key, tss_dtor_t dtor) noexcept {
  return pthread_key_create(key, dtor) == 0 ? thrd_success : thrd_error;
}

extern "C" void tss_delete(tss_t key) noexcept { pthread_key_delete(key); }
extern "C" void* tss_get(tss_t key) noexcept { return pthread_getspecific(key); }

extern "C" int tss_set(tss_t key, void* value) noexcept {
  return pthread_setspecific(key, value) == 0 ? thrd_success : thrd_error;
}

extern "C" void call_once(once_flag* flag, void (*routine)()) { pthread_once(flag, routine); }
