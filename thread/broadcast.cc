// The all-threads broadcast and the memory-barrier fallback, both carried
// by signal 34.
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/membarrier.h>
#include "process/signal.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "thread/broadcast.h"

namespace tarn {
namespace {

// Each broadcast parks the other threads one by one inside the signal handler, and only when all
// are parked does it let them run the callback one at a time, the caller following last. The
// semaphores and the volatile globals carry this handshake, so the thread-list lock is held
// throughout: it admits one user at a time and keeps the list still. The barrier fallback shares
// the signal and the lock but needs just one post per thread.
constexpr int broadcast_signal = 34;

using callback_fn = void (*)(void*);
constinit volatile callback_fn broadcast_callback = nullptr;
constinit void* volatile broadcast_context = nullptr;
constinit volatile int broadcast_target = 0;
constinit sem_t target_sem = {}, caller_sem = {}, exit_sem = {}, barrier_sem = {};

void do_nothing(void*) {}

// Waits inside a signal handler: no cancellation, no interruption.
void wait_quietly(sem_t* s) {
  while (sem_wait(s)) {
  }
}

void broadcast_handler(int) {
  thread_descriptor* self = current_thread();
  // A thread that is not the current target leaves without posting, so a stray signal cannot upset
  // the caller's count.
  if (self->kernel_tid != broadcast_target) return;
  int saved_errno = self->errno_value;
  unsigned char saved_state = self->cancel_state;
  // sem_wait is a cancellation point, so cancellation stays off while the thread is parked here.
  self->cancel_state = cancel_disabled;
  sem_post(&caller_sem);
  wait_quietly(&target_sem);
  broadcast_callback(broadcast_context);
  sem_post(&caller_sem);
  wait_quietly(&exit_sem);
  // The caller destroys the semaphores after collecting one of these posts per captured thread, so
  // the handler must not wait on them past this point.
  sem_post(&caller_sem);
  self->cancel_state = saved_state;
  self->errno_value = saved_errno;
}

void barrier_handler(int) {
  int saved_errno = current_thread()->errno_value;
  sem_post(&barrier_sem);
  current_thread()->errno_value = saved_errno;
}

void set_broadcast_action(void (*handler)(int), int flags) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sa.sa_mask.__bits[0] = all_signal_mask;
  set_action_internal(broadcast_signal, &sa, nullptr);
}

}  // namespace

void run_on_all_threads(void (*callback)(void*), void* context) {
  unsigned long app_mask, all_mask;
  block_signals(application_signal_mask, &app_mask);
  thread_list_lock_take();
  block_signals(all_signal_mask, &all_mask);
  int cancel_state;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  sem_init(&target_sem, 0, 0);
  sem_init(&caller_sem, 0, 0);
  sem_init(&exit_sem, 0, 0);

  thread_descriptor* self = current_thread();
  int captured = 0;
  // A caller whose kernel tid differs from its descriptor's signals nobody and just runs the
  // callback itself.
  if (runtime_state.extra_threads && sys(SYS_gettid) == self->kernel_tid) {
    broadcast_callback = callback;
    broadcast_context = context;
    set_broadcast_action(broadcast_handler, SA_RESTART | SA_ONSTACK);
    for (thread_descriptor* td = self->list_next; td != self; td = td->list_next) {
      broadcast_target = td->kernel_tid;
      long r;
      // EAGAIN means the queue for real-time signals is full; try again until there is room.
      do r = sys(SYS_tkill, td->kernel_tid, broadcast_signal);
      while (r == -EAGAIN);
      // All or nothing: no thread has run the callback yet, so swapping in do_nothing makes the
      // captured threads and the caller pass through without effect. If the third tkill fails,
      // captured is 2 and those two are still released below.
      if (r != 0) {
        broadcast_callback = do_nothing;
        callback = do_nothing;
        break;
      }
      captured++;
      wait_quietly(&caller_sem);
    }
    broadcast_target = 0;
    for (int i = 0; i < captured; i++) {
      sem_post(&target_sem);
      wait_quietly(&caller_sem);
    }
    set_broadcast_action(SIG_IGN, 0);
  }
  callback(context);
  for (int i = 0; i < captured; i++) sem_post(&exit_sem);
  for (int i = 0; i < captured; i++) wait_quietly(&caller_sem);
  sem_destroy(&target_sem);
  sem_destroy(&caller_sem);
  sem_destroy(&exit_sem);
  pthread_setcancelstate(cancel_state, nullptr);
  thread_list_lock_give();
  restore_signals(&app_mask);
}

}  // namespace tarn

using namespace tarn;

extern "C" int membarrier(int command, int flags) noexcept {
  long r = sys(SYS_membarrier, command, flags);
  if (r >= 0 || command != MEMBARRIER_CMD_PRIVATE_EXPEDITED || flags) return static_cast<int>(syscall_result(r));
  // Without the kernel's help: interrupt every other thread once; entering
  // and leaving a signal handler orders its memory accesses.
  // Signal 34 stays deliverable until the list lock is held, so that a
  // broadcast already holding it can still reach this thread.
  unsigned long saved, app_blocked;
  block_signals(application_signal_mask, &saved);
  thread_list_lock_take();
  block_signals(all_signal_mask, &app_blocked);
  sem_init(&barrier_sem, 0, 0);
  set_broadcast_action(barrier_handler, SA_RESTART);
  thread_descriptor* self = current_thread();
  int sent = 0;
  // Only successful sends are counted, since a thread that got no signal will never post.
  for (thread_descriptor* td = self->list_next; td != self; td = td->list_next)
    if (sys(SYS_tkill, td->kernel_tid, broadcast_signal) == 0) sent++;
  for (int i = 0; i < sent; i++) wait_quietly(&barrier_sem);
  set_broadcast_action(SIG_IGN, 0);
  thread_list_lock_give();
  restore_signals(&saved);
  return 0;
}
