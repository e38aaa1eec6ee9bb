// Asynchronous I/O on worker threads: every request runs on a detached
// thread of its own that makes the ordinary blocking call, then completes
// the request and delivers its notification.  Requests on one descriptor
// share a queue record that orders appending writes and synchronisation
// requests after everything submitted before them.
#include <aio.h>
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <time.h>
#include <unistd.h>
#include "process/fork.h"
#include "process/signal.h"
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "sys/descriptor.h"

static_assert(offsetof(aiocb, aio_sigevent) == 32);
static_assert(offsetof(aiocb, aio_state) == 112);
static_assert(offsetof(aiocb, aio_result) == 120);
static_assert(offsetof(aiocb, aio_offset) == 128);
static_assert(sizeof(aiocb) == 168);

namespace tarn {
namespace {

constexpr int suspend_waiter_bit = static_cast<int>(0x80000000u);

struct aio_request;

// Filled by aio_cancel for the requests it cancels; the completion of each
// such request updates it under the queue lock.
struct cancel_wait {
  int pending;
  int cancelled;
};

struct aio_queue {
  int fd;
  int seekable;
  int append;
  int queue_refs;
  int initialised;
  int detached;  // taken out of the map by close; the last reference frees it
  pthread_mutex_t queue_lock;
  pthread_cond_t queue_cond;
  aio_request* head;  // newest
};
static_assert(sizeof(aio_queue) == 120);

struct aio_request {
  pthread_t worker;
  aiocb* cb;
  aio_request* older;
  aio_request* newer;
  aio_queue* queue;
  volatile int running;  // 1 running, -1 being cancelled, 0 finished
  int error;
  int op;  // 0 read, 1 write, O_DSYNC or O_SYNC
  ssize_t result;
  cancel_wait* canceller;
  int holds_lock;  // the worker holds queue_lock (waiting for older requests)
};

struct start_record {
  aiocb* cb;
  aio_queue* queue;
  int op;
  volatile int registered;
};

// Descriptor fd reaches its queue through the bytes fd>>24, (fd>>16)&255,
// (fd>>8)&255 and fd&255.
constexpr int top_entries = 128;
constexpr int level_entries = 256;
constinit void** aio_map[top_entries] = {};
constinit pthread_rwlock_t aio_map_lock = PTHREAD_RWLOCK_INITIALIZER;
constinit volatile int aio_fd_count = 0;
constinit size_t aio_worker_stack = 0;
constinit volatile int aio_wakeup_word = 0;

void aio_close_routine(int fd);

aio_queue** map_slot(int fd, bool create) {
  void** l1 = aio_map[fd >> 24];
  if (!l1) {
    if (!create || !(l1 = static_cast<void**>(calloc(level_entries, sizeof(void*))))) return nullptr;
    aio_map[fd >> 24] = l1;
  }
  void** l2 = static_cast<void**>(l1[(fd >> 16) & 255]);
  if (!l2) {
    if (!create || !(l2 = static_cast<void**>(calloc(level_entries, sizeof(void*))))) return nullptr;
    l1[(fd >> 16) & 255] = l2;
  }
  void** l3 = static_cast<void**>(l2[(fd >> 8) & 255]);
  if (!l3) {
    if (!create || !(l3 = static_cast<void**>(calloc(level_entries, sizeof(void*))))) return nullptr;
    l2[(fd >> 8) & 255] = l3;
  }
  return reinterpret_cast<aio_queue**>(&l3[fd & 255]);
}

bool descriptor_valid(int fd) { return fd >= 0 && sys(SYS_fcntl, fd, F_GETFD) >= 0; }

// Returns the descriptor's queue with queue_lock held, or null (errno set
// when the descriptor is bad or memory ran out).
aio_queue* aio_get_queue(int fd, bool create) {
  if (fd < 0) {
    errno = EBADF;
    return nullptr;
  }
  pthread_rwlock_rdlock(&aio_map_lock);
  aio_queue** slot = map_slot(fd, false);
  if (slot && *slot) {
    aio_queue* q = *slot;
    pthread_mutex_lock(&q->queue_lock);
    pthread_rwlock_unlock(&aio_map_lock);
    return q;
  }
  pthread_rwlock_unlock(&aio_map_lock);
  if (!create) return nullptr;
  if (!descriptor_valid(fd)) {
    errno = EBADF;
    return nullptr;
  }
  unsigned long saved;
  block_signals(application_signal_mask, &saved);
  pthread_rwlock_wrlock(&aio_map_lock);
  if (!aio_worker_stack) {
    // Room for a signal frame and the completion path above the call.
    size_t s = getauxval(AT_MINSIGSTKSZ) + 512;
    if (s < 2048) s = 2048;
    s += 12288;
    aio_worker_stack = s;
  }
  aio_queue* q = nullptr;
  slot = map_slot(fd, true);
  if (slot) {
    q = *slot;
    if (!q && (q = static_cast<aio_queue*>(calloc(1, sizeof(aio_queue))))) {
      q->fd = fd;
      pthread_mutex_init(&q->queue_lock, nullptr);
      pthread_cond_init(&q->queue_cond, nullptr);
      *slot = q;
      atomic_fetch_add(&aio_fd_count, 1);
      aio_close_hook = aio_close_routine;
    }
    if (q) pthread_mutex_lock(&q->queue_lock);
  }
  pthread_rwlock_unlock(&aio_map_lock);
  restore_signals(&saved);
  if (!q) errno = EAGAIN;
  return q;
}

// Drops one reference with queue_lock held; the lock is released.  The
// last reference frees the queue.
void release_queue(aio_queue* q) {
  if (q->queue_refs > 1) {
    q->queue_refs--;
    pthread_mutex_unlock(&q->queue_lock);
    return;
  }
  int fd = q->fd;
  pthread_mutex_unlock(&q->queue_lock);
  pthread_rwlock_wrlock(&aio_map_lock);
  pthread_mutex_lock(&q->queue_lock);
  if (q->queue_refs == 1) {
    if (!q->detached) {
      aio_queue** slot = map_slot(fd, false);
      if (slot && *slot == q) *slot = nullptr;
      atomic_fetch_add(&aio_fd_count, -1);
    }
    pthread_mutex_unlock(&q->queue_lock);
    pthread_rwlock_unlock(&aio_map_lock);
    pthread_mutex_destroy(&q->queue_lock);
    pthread_cond_destroy(&q->queue_cond);
    free(q);
    return;
  }
  q->queue_refs--;
  pthread_mutex_unlock(&q->queue_lock);
  pthread_rwlock_unlock(&aio_map_lock);
}

void deliver(const sigevent& sev) {
  if (sev.sigev_notify == SIGEV_SIGNAL) {
    siginfo_t info = {};
    info.si_signo = sev.sigev_signo;
    info.si_code = SI_ASYNCIO;
    info.__fields.__rt.__pid = static_cast<pid_t>(sys(SYS_getpid));
    info.__fields.__rt.__uid = static_cast<uid_t>(sys(SYS_getuid));
    info.__fields.__rt.__value = sev.sigev_value;
    sys(SYS_rt_sigqueueinfo, info.__fields.__rt.__pid, sev.sigev_signo, &info);
  } else if (sev.sigev_notify == SIGEV_THREAD) {
    // A cancellation that came too late to stop the request must not end
    // the notification function.
    current_thread()->cancel_requested = 0;
    sev.sigev_notify_function(sev.sigev_value);
  }
}

// Completes a request: runs at the end of the worker, also when it is
// cancelled.
void complete(void* p) {
  auto* req = static_cast<aio_request*>(p);
  aiocb* cb = req->cb;
  aio_queue* q = req->queue;
  sigevent sev = cb->aio_sigevent;
  cb->aio_result = req->result;
  atomic_swap(&req->running, 0);
  int old = atomic_swap(&cb->aio_state, req->error);
  // From here on the caller may reuse the control block.
  if (old != EINPROGRESS) futex_wake(&cb->aio_state, INT_MAX, true);
  if (atomic_load(&aio_wakeup_word)) {
    atomic_store(&aio_wakeup_word, 0);
    futex_wake(&aio_wakeup_word, INT_MAX, true);
  }
  if (!req->holds_lock) pthread_mutex_lock(&q->queue_lock);
  if (req->newer) req->newer->older = req->older;
  else q->head = req->older;
  if (req->older) req->older->newer = req->newer;
  if (req->canceller) {
    req->canceller->pending--;
    if (req->error == ECANCELED) req->canceller->cancelled++;
  }
  pthread_cond_broadcast(&q->queue_cond);
  release_queue(q);
  deliver(sev);
}

// An appending write waits for older writes and synchronisations (not for
// reads: on a socket an older read may wait for the peer's answer to this
// very write); a synchronisation waits for everything older.
bool older_running(const aio_request* req) {
  for (const aio_request* r = req->older; r; r = r->older)
    if (r->running && (r->op != 0 || req->op != 1)) return true;
  return false;
}

void* worker_main(void* p) {
  auto* start = static_cast<start_record*>(p);
  aio_request req = {};
  req.worker = pthread_self();
  req.cb = start->cb;
  req.queue = start->queue;
  req.op = start->op;
  req.running = 1;
  req.error = ECANCELED;
  req.result = -1;
  aiocb* cb = req.cb;
  aio_queue* q = req.queue;
  int fd = cb->aio_fildes;
  void* buf = const_cast<void*>(cb->aio_buf);
  size_t n = cb->aio_nbytes;
  off_t offset = cb->aio_offset;

  pthread_mutex_lock(&q->queue_lock);
  atomic_store(&start->registered, 1);
  futex_wake(&start->registered, 1, true);  // the record is gone after this

  req.older = q->head;
  if (q->head) q->head->newer = &req;
  q->head = &req;
  if (!q->initialised) {
    q->seekable = sys(SYS_lseek, fd, 0, SEEK_CUR) >= 0;
    q->append = !q->seekable || (sys(SYS_fcntl, fd, F_GETFL) & O_APPEND) != 0;
    q->initialised = 1;
  }

  pthread_cleanup_push(complete, &req);
  ssize_t r;
  if (req.op == 0) {
    bool seekable = q->seekable;
    pthread_mutex_unlock(&q->queue_lock);
    r = seekable ? pread(fd, buf, n, offset) : read(fd, buf, n);
  } else if (req.op == 1 && !q->append) {
    pthread_mutex_unlock(&q->queue_lock);
    r = pwrite(fd, buf, n, offset);
  } else {
    // Appending writes and synchronisation wait for older requests.
    req.holds_lock = 1;
    while (older_running(&req)) pthread_cond_wait(&q->queue_cond, &q->queue_lock);
    req.holds_lock = 0;
    pthread_mutex_unlock(&q->queue_lock);
    if (req.op == 1) r = write(fd, buf, n);
    else if (req.op == O_DSYNC) r = fdatasync(fd);
    else r = fsync(fd);
  }
  req.result = r;
  req.error = r < 0 ? errno : 0;
  pthread_cleanup_pop(1);
  return nullptr;
}

int submit(aiocb* cb, int op) {
  aio_queue* q = aio_get_queue(cb->aio_fildes, true);
  if (!q) {
    if (errno != EBADF) errno = EAGAIN;
    cb->aio_result = -1;
    cb->aio_state = errno;
    return -1;
  }
  q->queue_refs++;
  pthread_mutex_unlock(&q->queue_lock);

  pthread_attr_t attr;
  const sigevent& sev = cb->aio_sigevent;
  if (sev.sigev_notify == SIGEV_THREAD && sev.sigev_notify_attributes) {
    attr = *sev.sigev_notify_attributes;
  } else {
    pthread_attr_init(&attr);
    if (sev.sigev_notify != SIGEV_THREAD) {
      pthread_attr_setstacksize(&attr, aio_worker_stack);
      pthread_attr_setguardsize(&attr, 0);
    }
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);

  start_record start = {cb, q, op, 0};
  unsigned long saved;
  block_signals(application_signal_mask, &saved);
  cb->aio_state = EINPROGRESS;
  pthread_t t;
  int e = pthread_create(&t, &attr, worker_main, &start);
  if (e) {
    pthread_mutex_lock(&q->queue_lock);
    release_queue(q);
    cb->aio_result = -1;
    cb->aio_state = EAGAIN;
    restore_signals(&saved);
    errno = EAGAIN;
    return -1;
  }
  restore_signals(&saved);
  while (!atomic_load(&start.registered)) futex_timed_wait(&start.registered, 0, CLOCK_MONOTONIC, nullptr, true);
  return 0;
}

// Before close: cancels the descriptor's requests and takes its queue out
// of the map, so that requests finishing late cannot lend their queue (with
// the old file's seek and append modes) to a file opened under the same
// number.
void aio_close_routine(int fd) {
  if (!atomic_load(&aio_fd_count) || fd < 0) return;
  pthread_rwlock_rdlock(&aio_map_lock);
  aio_queue** slot = map_slot(fd, false);
  bool queued = slot && *slot;
  pthread_rwlock_unlock(&aio_map_lock);
  if (!queued) return;
  int saved_errno = errno;
  aio_cancel(fd, nullptr);
  unsigned long saved;
  block_signals(application_signal_mask, &saved);
  pthread_rwlock_wrlock(&aio_map_lock);
  slot = map_slot(fd, false);
  if (slot && *slot) {
    aio_queue* q = *slot;
    pthread_mutex_lock(&q->queue_lock);
    q->detached = 1;
    *slot = nullptr;
    atomic_fetch_add(&aio_fd_count, -1);
    pthread_mutex_unlock(&q->queue_lock);
  }
  pthread_rwlock_unlock(&aio_map_lock);
  restore_signals(&saved);
  errno = saved_errno;
}

bool complete_in(const aiocb* const list[], int n) {
  for (int i = 0; i < n; i++)
    if (list[i] && (atomic_load(&list[i]->aio_state) & ~suspend_waiter_bit) != EINPROGRESS) return true;
  return false;
}

// Waits until every request of the list (modified in place) is complete:
// 0, or -1 with EIO when some request failed, or -1 when a wait failed.
int wait_all(aiocb** list, int n) {
  bool failed = false;
  for (;;) {
    int m = 0;
    for (int i = 0; i < n; i++) {
      int e = aio_error(list[i]);
      if (e == EINPROGRESS) list[m++] = list[i];
      else if (e) failed = true;
    }
    n = m;
    if (!n) {
      if (!failed) return 0;
      errno = EIO;
      return -1;
    }
    if (aio_suspend(list, n, nullptr)) return -1;
  }
}

struct listio_state {
  sigevent sev;
  int n;
  aiocb* list[];
};

void* listio_notifier(void* p) {
  auto* s = static_cast<listio_state*>(p);
  while (wait_all(s->list, s->n) && errno != EIO) {
  }
  sigevent sev = s->sev;
  free(s);
  deliver(sev);
  return nullptr;
}

}  // namespace

// The fork hook: the map lock is held shared across the system call, and
// the child, which has no requests, starts with an empty map.
void aio_fork_hook(int phase) {
  if (phase < 0) {
    pthread_rwlock_rdlock(&aio_map_lock);
    return;
  }
  if (phase == 0) {
    pthread_rwlock_unlock(&aio_map_lock);
    return;
  }
  aio_fd_count = 0;
  if (pthread_rwlock_tryrdlock(&aio_map_lock) != 0) {
    // Someone was changing the map: forget it (its memory is abandoned).
    for (auto& l1 : aio_map) l1 = nullptr;
  } else {
    for (void** l1 : aio_map) {
      if (!l1) continue;
      for (int j = 0; j < level_entries; j++) {
        auto** l2 = static_cast<void**>(l1[j]);
        if (!l2) continue;
        for (int k = 0; k < level_entries; k++) {
          auto** l3 = static_cast<void**>(l2[k]);
          if (!l3) continue;
          for (int i = 0; i < level_entries; i++) l3[i] = nullptr;
        }
      }
    }
  }
  pthread_rwlock_init(&aio_map_lock, nullptr);
}

}  // namespace tarn

using namespace tarn;

extern "C" int aio_read(aiocb* cb) noexcept { return submit(cb, 0); }

extern "C" int aio_write(aiocb* cb) noexcept { return submit(cb, 1); }

extern "C" int aio_fsync(int op, aiocb* cb) noexcept {
  if (op != O_DSYNC && op != O_SYNC) {
    errno = EINVAL;
    return -1;
  }
  return submit(cb, op);
}

extern "C" int aio_error(const aiocb* cb) noexcept {
  atomic_barrier();
  return cb->aio_state & ~suspend_waiter_bit;
}

extern "C" ssize_t aio_return(aiocb* cb) noexcept { return cb->aio_result; }

extern "C" int aio_cancel(int fd, aiocb* cb) noexcept {
  if (cb && cb->aio_fildes != fd) {
    errno = EINVAL;
    return -1;
  }
  unsigned long saved;
  block_signals(application_signal_mask, &saved);
  int saved_errno = errno;
  aio_queue* q = aio_get_queue(fd, false);
  if (!q) {
    bool valid = descriptor_valid(fd);
    restore_signals(&saved);
    if (!valid) {
      errno = EBADF;
      return -1;
    }
    errno = saved_errno;
    return AIO_ALLDONE;
  }
  q->queue_refs++;  // keeps the queue while we wait on its condition
  cancel_wait w = {0, 0};
  for (aio_request* r = q->head; r; r = r->older) {
    if (cb && r->cb != cb) continue;
    if (atomic_cas(&r->running, 1, -1) != 1) continue;
    r->canceller = &w;
    w.pending++;
    pthread_cancel(r->worker);
  }
  int state;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  while (w.pending) pthread_cond_wait(&q->queue_cond, &q->queue_lock);
  pthread_setcancelstate(state, nullptr);
  release_queue(q);
  restore_signals(&saved);
  errno = saved_errno;
  return w.cancelled ? AIO_CANCELED : AIO_ALLDONE;
}

extern "C" int aio_suspend(const aiocb* const list[], int n, const timespec* timeout) {
  pthread_testcancel();
  if (n < 0) {
    errno = EINVAL;
    return -1;
  }
  if (complete_in(list, n)) return 0;
  timespec deadline;
  const timespec* at = nullptr;
  if (timeout) {
    if (static_cast<unsigned long>(timeout->tv_nsec) >= 1000000000UL || timeout->tv_sec < 0) {
      errno = EINVAL;
      return -1;
    }
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeout->tv_sec;
    deadline.tv_nsec += timeout->tv_nsec;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec++;
      deadline.tv_nsec -= 1000000000L;
    }
    at = &deadline;
  }
  const aiocb* only = nullptr;
  int listed = 0;
  for (int i = 0; i < n; i++)
    if (list[i]) {
      only = list[i];
      listed++;
    }
  volatile int idle = 0;
  for (;;) {
    if (complete_in(list, n)) return 0;
    volatile int* word;
    int expected;
    if (listed == 0) {
      word = &idle;
      expected = 0;
    } else if (listed == 1) {
      word = const_cast<volatile int*>(&only->aio_state);
      int flagged = EINPROGRESS | suspend_waiter_bit;
      int found = atomic_cas(word, EINPROGRESS, flagged);
      if (found != EINPROGRESS && found != flagged) continue;  // complete
      expected = flagged;
    } else {
      word = &aio_wakeup_word;
      int tid = current_thread()->kernel_tid;
      int found = atomic_cas(word, 0, tid);
      expected = found ? found : tid;
      if (complete_in(list, n)) return 0;
    }
    int e = futex_timed_wait_cancellable(word, expected, CLOCK_MONOTONIC, at, true);
    if (e == ETIMEDOUT) {
      errno = EAGAIN;
      return -1;
    }
    if (e == EINTR || e == ECANCELED) {
      errno = e;
      return -1;
    }
  }
}

extern "C" int lio_listio(int mode, aiocb* const list[], int n, sigevent* sev) {
  if (n < 0 || (mode != LIO_WAIT && mode != LIO_NOWAIT)) {
    errno = EINVAL;
    return -1;
  }
  bool notify = sev && sev->sigev_notify != SIGEV_NONE;
  listio_state* s = nullptr;
  if (mode == LIO_WAIT || notify) {
    s = static_cast<listio_state*>(malloc(sizeof(listio_state) + sizeof(aiocb*) * static_cast<size_t>(n)));
    if (!s) {
      errno = EAGAIN;
      return -1;
    }
    if (sev) s->sev = *sev;
    else s->sev.sigev_notify = SIGEV_NONE;
    s->n = 0;
  }
  for (int i = 0; i < n; i++) {
    aiocb* cb = list[i];
    if (!cb) continue;
    int r;
    if (cb->aio_lio_opcode == LIO_READ) r = aio_read(cb);
    else if (cb->aio_lio_opcode == LIO_WRITE) r = aio_write(cb);
    else continue;
    if (r) {
      free(s);
      errno = EAGAIN;
      return -1;
    }
    if (s) s->list[s->n++] = cb;
  }
  if (mode == LIO_WAIT) {
    int r;
    pthread_cleanup_push(free, s);  // aio_suspend is a cancellation point
    r = wait_all(s->list, s->n);
    pthread_cleanup_pop(0);
    int e = errno;
    free(s);
    errno = e;
    return r;
  }
  if (!notify) return 0;
  pthread_attr_t attr;
  if (s->sev.sigev_notify == SIGEV_THREAD && s->sev.sigev_notify_attributes) {
    attr = *s->sev.sigev_notify_attributes;
  } else {
    pthread_attr_init(&attr);
    if (s->sev.sigev_notify != SIGEV_THREAD) {
      pthread_attr_setstacksize(&attr, 16384);
      pthread_attr_setguardsize(&attr, 0);
    }
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  unsigned long saved;
  block_signals(application_signal_mask, &saved);
  pthread_t t;
  int e = pthread_create(&t, &attr, listio_notifier, s);
  restore_signals(&saved);
  if (e) {
    free(s);
    errno = EAGAIN;
    return -1;
  }
  return 0;
}
