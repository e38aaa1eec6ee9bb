// Condition variables.  A private one keeps a list of waiter nodes on the
// waiters' own stacks: a signaller cuts the oldest waiters off the list as
// a group and hands a baton from the oldest to the newest, each moving on
// to the mutex once the previous one holds it.  A process-shared one is a
// sequence counter.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <threads.h>
#include <time.h>
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/layout.h"
#include "thread/mutex.h"

namespace tarn {
namespace {

constexpr int futex_requeue = 3, futex_private = 128;
constexpr int destroying_bit = static_cast<int>(0x80000000U);

// Pauses a fresh waiter may spend watching its baton before sleeping on
// it.  The watch adapts to whether signals come in time: each watch that
// ends in sleep halves the next (down to 1/32), each that sees its signal
// doubles it, and once cut down fully every eighth wait watches in full to
// find out whether a partner has come back.  A waiter whose partner last
// ran on its own processor does not watch at all: the partner could not
// run while it spins.  The partner is the last signaller if the last
// signal went to this processor (a consumer and its producer), and the
// waiter it signalled otherwise (two threads taking turns).  `spin_state`
// holds the cut (bits 0-3) and the count of waits since the last full
// watch (bits 4-6).
constexpr int baton_spin_limit = 1000;
constexpr int spin_shift_max = 5;

int baton_watch_length(cond_object* c, int cpu) {
  int last = atomic_load_relaxed(&c->signal_cpus);
  int signaller = last & 0xffff, signalled = (last >> 16) & 0xffff;
  if ((signalled == cpu + 1 ? signaller : signalled) == cpu + 1) return 0;
  int state = atomic_load_relaxed(&c->spin_state);
  int shift = state & 15;
  if (shift < spin_shift_max) return baton_spin_limit >> shift;
  int probes = ((state >> 4) + 1) & 7;
  __atomic_store_n(&c->spin_state, shift | probes << 4, __ATOMIC_RELAXED);
  return probes == 0 ? baton_spin_limit : baton_spin_limit >> shift;
}

void baton_watch_result(cond_object* c, bool seen) {
  int state = atomic_load_relaxed(&c->spin_state);
  int shift = state & 15;
  int next = seen ? (shift > 0 ? shift - 1 : 0) : (shift < spin_shift_max ? shift + 1 : shift);
  if (next != shift) __atomic_store_n(&c->spin_state, (state & ~15) | next, __ATOMIC_RELAXED);
}

// The three-state lock of cond_lock and of the batons: 0 free, 1 held,
// 2 held with possible sleepers.
void lock3(volatile int* l) {
  if (atomic_cas(l, 0, 1) == 0) return;
  atomic_cas(l, 1, 2);
  do futex_wait_counted(l, nullptr, 2, true);
  while (atomic_cas(l, 0, 2) != 0);
}

void unlock3(volatile int* l) {
  if (atomic_swap(l, 0) == 2) futex_wake(l, 1, true);
}

// The mutex a private condition variable's current waiters use (kept in a
// reserved word, compared only while the list is not empty).
inline mutex_object*& bound_mutex(cond_object* c) { return *reinterpret_cast<mutex_object**>(&c->reserved1); }

int private_signal(cond_object* c, int n) {
  volatile int ref = 0;
  lock3(&c->lock);
  cond_waiter* oldest_signalled = nullptr;
  cond_waiter* p = c->tail;
  while (p && n) {
    if (atomic_cas(&p->wait_state, int{waiter_waiting}, int{waiter_signalled}) == waiter_waiting) {
      if (!oldest_signalled) oldest_signalled = p;
      n--;
    } else {
      // Leaving on its own: it unlinks itself, and we wait for that.
      ref = ref + 1;
      p->leave_notify = &ref;
    }
    p = p->newer;
  }
  // Cut the walked group off the list; its nodes stay linked to each other.
  if (p) {
    if (p->older) p->older->newer = nullptr;
    p->older = nullptr;
    c->tail = p;
  } else {
    c->head = nullptr;
    c->tail = nullptr;
  }
  unlock3(&c->lock);
  if (oldest_signalled) {
    int cpus = ((sched_getcpu() + 1) & 0xffff) | ((oldest_signalled->cpu + 1) & 0xffff) << 16;
    if (atomic_load_relaxed(&c->signal_cpus) != cpus) __atomic_store_n(&c->signal_cpus, cpus, __ATOMIC_RELAXED);
  }
  int r;
  while ((r = atomic_load(&ref)) != 0) futex_wait_counted(&ref, nullptr, r, true);
  if (oldest_signalled && atomic_swap(&oldest_signalled->baton, 0) == 2)
    futex_wake(&oldest_signalled->baton, 1, true);
  return 0;
}

int shared_signal(cond_object* c, int n) {
  if (atomic_load(&c->s.waiters)) {
    atomic_fetch_add(&c->s.seq, 1);
    futex_wake(&c->s.seq, n, false);
  }
  return 0;
}

// The leaving waiter takes itself off whatever list it is on: the condition
// variable's, or, if a signaller cut it off with a group, that group's.
void unlink_waiter(cond_object* c, cond_waiter* w) {
  if (c->head == w) c->head = w->older;
  else if (w->newer) w->newer->older = w->older;
  if (c->tail == w) c->tail = w->newer;
  else if (w->older) w->older->newer = w->newer;
}

int timed_wait(cond_object* c, mutex_object* m, const timespec* at) {
  thread_descriptor* self = current_thread();
  int kind = m->kind_bits;
  if ((kind & 15) && (atomic_load(&m->lock_word) & ~waiters_bit) != self->kernel_tid) return EPERM;
  if (at && static_cast<unsigned long>(at->tv_nsec) >= 1000000000UL) return EINVAL;
  int clock = c->clock;
  pthread_testcancel();

  bool shared = c->shared;
  cond_waiter node;
  volatile int* wait_word;
  int expected;
  if (shared) {
    wait_word = &c->s.seq;
    expected = atomic_load(&c->s.seq);
    atomic_fetch_add(&c->s.waiters, 1);
  } else {
    node.newer = nullptr;
    node.wait_state = waiter_waiting;
    // Held without sleepers while we look for a signal before sleeping; a
    // signaller that finds it so issues no wake.
    node.baton = 1;
    node.leave_notify = nullptr;
    node.cpu = sched_getcpu();
    lock3(&c->lock);
    if (c->head && bound_mutex(c) != m) {
      unlock3(&c->lock);
      return EINVAL;
    }
    bound_mutex(c) = m;
    node.older = c->head;
    if (!c->tail) c->tail = &node;
    else c->head->newer = &node;
    c->head = &node;
    unlock3(&c->lock);
    wait_word = &node.baton;
    expected = 2;
  }

  mutex_unlock(m);
  int cancel_state;
  pthread_setcancelstate(PTHREAD_CANCEL_MASKED, &cancel_state);
  if (cancel_state == PTHREAD_CANCEL_DISABLE) pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);

  int r = 0;
  if (!shared) {
    // A signal often follows within microseconds (a partner running on
    // another processor): watch the baton for a while before sleeping.
    if (spinning_pays()) {
      int limit = baton_watch_length(c, node.cpu);
      if (limit) {
        for (int i = 0; i < limit && atomic_load_relaxed(&node.baton) == 1; i++) spin_pause();
        baton_watch_result(c, atomic_load_relaxed(&node.baton) != 1);
      }
    }
    if (atomic_cas(&node.baton, 1, 2) != 1) goto woken;
  }
  do r = futex_timed_wait_cancellable(wait_word, expected, clock, at, !shared);
  while (atomic_load(wait_word) == expected && (r == 0 || r == EINTR));
  if (r == EINTR) r = 0;
woken:

  if (shared) {
    if (r == ECANCELED && atomic_load(&c->s.seq) != expected) r = 0;
    if (atomic_fetch_add(&c->s.waiters, -1) == static_cast<int>(0x80000001U))
      futex_wake(&c->s.waiters, 1, false);
  } else if (atomic_cas(&node.wait_state, int{waiter_waiting}, int{waiter_leaving}) == waiter_waiting) {
    // Timed out or cancelled before any signal reached us.
    lock3(&c->lock);
    unlink_waiter(c, &node);
    volatile int* notify = node.leave_notify;
    unlock3(&c->lock);
    if (notify && atomic_fetch_add(notify, -1) == 1) futex_wake(notify, 1, true);
  } else {
    // Signalled: the signal is consumed whatever the wait reported; a
    // cancellation request is acted on later.
    lock3(&node.baton);
    // A plain private mutex wakes the next of the group from its baton at
    // unlock; one that woke by itself takes that duty back from the mutex.
    bool handed = (kind & 15) == 0 && !(kind & mutex_shared_bit);
    if (handed && mutex_successor(m) == &node.baton)
      atomic_cas(&mutex_successor(m), &node.baton, static_cast<volatile int*>(nullptr));
    int relock = mutex_relock(m);
    bool pi = kind & mutex_pi_bit;
    if (!node.older && !pi) atomic_fetch_add(&m->waiters, 1);
    if (!node.newer) {
      if (!pi) atomic_fetch_add(&m->waiters, -1);
    } else {
      // Hand the baton to the next waiter of the group and let it sleep on
      // the mutex, so that it wakes when the mutex is released.
      int v = atomic_load(&m->lock_word);
      if (v > 0) atomic_cas(&m->lock_word, v, v | waiters_bit);
      cond_waiter* next = node.newer;
      // A waiter that is not asleep yet (baton 1) finds the baton free and
      // goes for the mutex itself.
      if (handed) {
        // Named before the baton is freed, so that a waiter that wakes by
        // itself finds itself there.
        atomic_store(&mutex_successor(m), &next->baton);
        if (atomic_swap(&next->baton, 0) != 2)
          atomic_cas(&mutex_successor(m), &next->baton, static_cast<volatile int*>(nullptr));
      } else if (atomic_swap(&next->baton, 0) != 2) {
      } else if (pi || (kind & mutex_shared_bit)) {
        futex_wake(&next->baton, 1, true);
      } else {
        long q = sys(SYS_futex, &next->baton, futex_requeue | futex_private, 0, 1, &m->lock_word, 0);
        if (q == -ENOSYS) sys(SYS_futex, &next->baton, futex_requeue, 0, 1, &m->lock_word, 0);
      }
    }
    pthread_setcancelstate(cancel_state, nullptr);
    return relock;
  }

  int relock = mutex_relock(m);
  if (relock) r = relock;
  pthread_setcancelstate(cancel_state, nullptr);
  if (r == ECANCELED) {
    pthread_testcancel();
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
  }
  return r;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" int pthread_cond_init(pthread_cond_t* __restrict cond, const pthread_condattr_t* __restrict a) noexcept {
  *cond = pthread_cond_t{};
  if (a) {
    int w = *reinterpret_cast<const int*>(a);
    cond_object* c = object_of(cond);
    c->clock = w & 0x7fffffff;
    if (w < 0) c->shared = ~uintptr_t{0};
  }
  return 0;
}

extern "C" int pthread_cond_destroy(pthread_cond_t* cond) noexcept {
  cond_object* c = object_of(cond);
  if (c->shared && atomic_load(&c->s.waiters)) {
    atomic_fetch_or(&c->s.waiters, destroying_bit);
    atomic_fetch_add(&c->s.seq, 1);
    futex_wake(&c->s.seq, INT_MAX, false);
    int w;
    while ((w = atomic_load(&c->s.waiters)) & 0x7fffffff) futex_wait_counted(&c->s.waiters, nullptr, w, false);
  }
  return 0;
}

extern "C" int pthread_cond_timedwait(pthread_cond_t* __restrict cond, pthread_mutex_t* __restrict mutex,
                                      const struct timespec* __restrict at) {
  return timed_wait(object_of(cond), object_of(mutex), at);
}

extern "C" int pthread_cond_wait(pthread_cond_t* __restrict cond, pthread_mutex_t* __restrict mutex) {
  return timed_wait(object_of(cond), object_of(mutex), nullptr);
}

extern "C" int pthread_cond_signal(pthread_cond_t* cond) noexcept {
  cond_object* c = object_of(cond);
  return c->shared ? shared_signal(c, 1) : private_signal(c, 1);
}

extern "C" int pthread_cond_broadcast(pthread_cond_t* cond) noexcept {
  cond_object* c = object_of(cond);
  return c->shared ? shared_signal(c, INT_MAX) : private_signal(c, INT_MAX);
}

extern "C" int pthread_condattr_init(pthread_condattr_t* a) noexcept {
  *reinterpret_cast<int*>(a) = 0;
  return 0;
}

extern "C" int pthread_condattr_destroy(pthread_condattr_t*) noexcept { return 0; }

extern "C" int pthread_condattr_setclock(pthread_condattr_t* a, clockid_t clock) noexcept {
  if (clock < 0 || clock == CLOCK_PROCESS_CPUTIME_ID || clock == CLOCK_THREAD_CPUTIME_ID) return EINVAL;
  int& w = *reinterpret_cast<int*>(a);
  w = (w & destroying_bit) | clock;
  return 0;
}

extern "C" int pthread_condattr_getclock(const pthread_condattr_t* __restrict a, clockid_t* __restrict clock) noexcept {
  *clock = *reinterpret_cast<const int*>(a) & 0x7fffffff;
  return 0;
}

extern "C" int pthread_condattr_setpshared(pthread_condattr_t* a, int shared) noexcept {
  if (static_cast<unsigned>(shared) > 1) return EINVAL;
  int& w = *reinterpret_cast<int*>(a);
  w = (w & 0x7fffffff) | (shared ? destroying_bit : 0);
  return 0;
}

extern "C" int pthread_condattr_getpshared(const pthread_condattr_t* __restrict a, int* __restrict shared) noexcept {
  *shared = *reinterpret_cast<const int*>(a) < 0;
  return 0;
}

extern "C" int cnd_init(cnd_t* cond) noexcept {
  *cond = cnd_t{};
  return thrd_success;
}

extern "C" void cnd_destroy(cnd_t*) noexcept {}

extern "C" int cnd_signal(cnd_t* cond) noexcept {
  private_signal(object_of(cond), 1);
  return thrd_success;
}

extern "C" int cnd_broadcast(cnd_t* cond) noexcept {
  private_signal(object_of(cond), INT_MAX);
  return thrd_success;
}

extern "C" int cnd_timedwait(cnd_t* __restrict cond, mtx_t* __restrict mutex, const struct timespec* __restrict at) {
  int r = pthread_cond_timedwait(cond, mutex, at);
  if (r == 0) return thrd_success;
  return r == ETIMEDOUT ? thrd_timedout : thrd_error;
}

extern "C" int cnd_wait(cnd_t* cond, mtx_t* mutex) { return cnd_timedwait(cond, mutex, nullptr); }
