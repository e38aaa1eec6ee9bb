// posix_spawn and posix_spawnp.  The child shares the parent's memory
// (CLONE_VM | CLONE_VFORK) and runs on a small stack in the parent's frame
// until exec; an error before or in exec comes back through a
// close-on-exec pipe.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include "process/signal.h"
#include "process/spawn.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"

using namespace tarn;

namespace {

// Starts a program in a child that borrows the parent's memory. spawn blocks signals, takes
// abort_lock, opens a pipe and clones; spawn_child prepares itself and execs. A successful exec
// closes the pipe's write end and the parent reads end of file, while a failure sends an error
// number that the parent reads before reaping the child. CLONE_VFORK holds the parent until exec
// or exit, which is why the request and the child's stack can live in spawn's frame.
constexpr unsigned long clone_vm = 0x100, clone_vfork = 0x4000;
constexpr size_t child_stack_size = 5120;

using exec_routine = int (*)(const char*, char* const*, char* const*);

// Shared by the parent and the child; the child only reads it.
struct spawn_request {
  int pipe_read;
  int pipe_write;
  // The caller's mask from before spawn blocked everything; the new program gets it unless
  // POSIX_SPAWN_SETSIGMASK supplies another.
  unsigned long saved_mask;
  const char* path;
  const posix_spawn_file_actions_t* actions;
  const posix_spawnattr_t* attributes;
  char* const* argv;
  char* const* envp;
};

inline bool in_set(const sigset_t& s, int sig) { return (s.__bits[0] >> (sig - 1)) & 1; }

// No handler of the parent may run in the child: every signal that ever
// had one goes back to its default (the library's own ones are ignored).
__attribute__((noinline)) void reset_dispositions(const posix_spawnattr_t* at) {
  struct sigaction act = {};
  struct sigaction old;
  bool set_default = at->__flags & POSIX_SPAWN_SETSIGDEF;
  unsigned long installed = __atomic_load_n(&handler_installed_set, __ATOMIC_RELAXED);
  for (int sig = 1; sig <= 64; sig++) {
    // Tested first, so a signal listed in __sigdefault is reset even if it is currently ignored.
    if (set_default && in_set(at->__sigdefault, sig)) {
      act.sa_handler = SIG_DFL;
    } else if ((installed >> (sig - 1)) & 1) {
      if (sig >= 32 && sig <= 34) {
        // The default action of a real-time signal would end the child, so these are ignored
        // instead.
        act.sa_handler = SIG_IGN;
      } else {
        // The bit says only that a handler existed at some time. If the signal has since been
        // ignored, it must stay ignored across exec.
        if (set_action_internal(sig, nullptr, &old) || old.sa_handler == SIG_IGN) continue;
        act.sa_handler = SIG_DFL;
      }
    } else {
      continue;
    }
    // The clone shares memory but not the handler table, so the parent keeps its actions. With
    // SIG_DFL or SIG_IGN the call also leaves the shared handler bookkeeping untouched.
    set_action_internal(sig, &act, nullptr);
  }
}

// The attribute steps and the file actions, oldest first.  Returns 0 or
// the error that ends the child; *pipe_fd follows the error pipe when an
// action needs its descriptor number.
__attribute__((noinline)) int prepare_child(const spawn_request* rq, int* pipe_fd) {
  reset_dispositions(rq->attributes);
  int flags = rq->attributes->__flags;
  long r;
  if ((flags & POSIX_SPAWN_SETSID) && (r = sys(SYS_setsid)) < 0) return static_cast<int>(-r);
  if ((flags & POSIX_SPAWN_SETPGROUP) && (r = sys(SYS_setpgid, 0, rq->attributes->__pgroup)) < 0)
    return static_cast<int>(-r);
  if (flags & POSIX_SPAWN_RESETIDS) {
    // The group goes first, because giving up the user id could remove the right to change it.
    // These raw calls affect the child alone.
    if ((r = sys(SYS_setgid, sys(SYS_getgid))) < 0) return static_cast<int>(-r);
    if ((r = sys(SYS_setuid, sys(SYS_getuid))) < 0) return static_cast<int>(-r);
  }

  spawn_action* a = rq->actions ? newest_action(rq->actions) : nullptr;
  if (a)
    while (a->older) a = a->older;
  for (; a; a = a->newer) {
    // An action may name the number the pipe happens to have. If both are 5, the pipe moves to a
    // free descriptor and 5 is released for the action.
    if (a->fd == *pipe_fd) {
      r = sys(SYS_dup, *pipe_fd);
      if (r < 0) return static_cast<int>(-r);
      sys(SYS_close, *pipe_fd);
      *pipe_fd = static_cast<int>(r);
    }
    switch (a->op) {
      case action_close:
        sys(SYS_close, a->fd);
        break;
      case action_dup2:
        // The caller never opened the pipe, so using it as a source fails like a closed
        // descriptor.
        if (a->src_fd == *pipe_fd) return EBADF;
        if (a->src_fd != a->fd) {
          if ((r = sys(SYS_dup2, a->src_fd, a->fd)) < 0) return static_cast<int>(-r);
        } else {
          // dup2 onto the same number would leave close-on-exec set, and the descriptor would
          // vanish at exec; clearing the flag keeps it open.
          if ((r = sys(SYS_fcntl, a->fd, F_GETFD)) < 0) return static_cast<int>(-r);
          if ((r = sys(SYS_fcntl, a->fd, F_SETFD, r & ~FD_CLOEXEC)) < 0) return static_cast<int>(-r);
        }
        break;
      case action_open:
        r = sys(SYS_open, a->path, a->open_flags | O_LARGEFILE, a->open_mode);
        if (r < 0) return static_cast<int>(-r);
        // open returns the lowest free number. If that is 6 and the action wants 1, it is copied
        // to 1 and 6 is closed.
        if (r != a->fd) {
          long d = sys(SYS_dup2, r, a->fd);
          sys(SYS_close, r);
          if (d < 0) return static_cast<int>(-d);
        }
        break;
      case action_chdir:
        if ((r = sys(SYS_chdir, a->path)) < 0) return static_cast<int>(-r);
        break;
      case action_fchdir:
        if ((r = sys(SYS_fchdir, a->fd)) < 0) return static_cast<int>(-r);
        break;
    }
  }
  return 0;
}

int spawn_child(void* p) {
  auto* rq = static_cast<const spawn_request*>(p);
  int pipe_fd = rq->pipe_write;
  // The child has its own descriptor table, so the parent's read end stays open.
  sys(SYS_close, rq->pipe_read);
  int error = prepare_child(rq, &pipe_fd);
  if (!error) {
    // Set again because a pipe moved by dup has lost the flag, and the parent would then wait for
    // as long as the new program kept it open.
    sys(SYS_fcntl, pipe_fd, F_SETFD, FD_CLOEXEC);
    const posix_spawnattr_t* at = rq->attributes;
    const unsigned long* mask = (at->__flags & POSIX_SPAWN_SETSIGMASK) ? &at->__sigmask.__bits[0] : &rq->saved_mask;
    // Unblocking waits until the handlers are reset, so a pending signal cannot run the parent's
    // code here.
    restore_signals(mask);
    exec_routine exec = at->__exec ? at->__exec : execve;
    exec(rq->path, rq->argv, rq->envp);
    // Reached only if exec failed. The thread descriptor is the parent's, which is why spawn saves
    // and restores errno_value.
    error = current_thread()->errno_value;
  }
  long r;
  do r = sys(SYS_write, pipe_fd, &error, sizeof error);
  while (r == -EINTR || r == -EAGAIN);
  return 127;
}

int spawn(pid_t* result, const char* path, const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* at,
          char* const argv[], char* const envp[]) {
  thread_descriptor* self = current_thread();
  unsigned char cancel_state = self->cancel_state;
  int saved_errno = self->errno_value;
  // The child runs on this same thread descriptor, so cancellation stays off until the spawn is
  // over.
  self->cancel_state = cancel_disabled;

  posix_spawnattr_t no_attributes = {};
  spawn_request rq;
  rq.path = path;
  rq.actions = actions;
  rq.attributes = at ? at : &no_attributes;
  rq.argv = argv;
  rq.envp = envp;
  alignas(16) unsigned char stack[child_stack_size];

  block_signals(all_signal_mask, &rq.saved_mask);
  // Keeps sigaction from changing SIGABRT's action while the child's table is being copied.
  internal_lock(&abort_lock);
  int error = 0;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) < 0) {
    error = self->errno_value;
    internal_unlock(&abort_lock);
  } else {
    rq.pipe_read = fds[0];
    rq.pipe_write = fds[1];
    // The stack grows downwards, so the child is given the end of the array.
    long pid = raw_clone(spawn_child, stack + sizeof stack, clone_vm | clone_vfork | SIGCHLD, &rq, nullptr, nullptr,
                         nullptr);
    // Must precede the read: with the parent's own write end open, end of file would never come.
    sys(SYS_close, fds[1]);
    internal_unlock(&abort_lock);
    if (pid > 0) {
      int code;
      long n;
      do n = sys(SYS_read, fds[0], &code, sizeof code);
      while (n == -EINTR);
      // A full int means the child failed before or in exec, so it is reaped here and *result
      // stays unwritten.
      if (n == sizeof code) {
        error = code;
        int status;
        while (sys(SYS_wait4, pid, &status, 0, nullptr) == -EINTR) {
        }
      } else if (result) {
        *result = static_cast<pid_t>(pid);
      }
    } else {
      error = static_cast<int>(-pid);
    }
    sys(SYS_close, fds[0]);
  }

  restore_signals(&rq.saved_mask);
  self->errno_value = saved_errno;
  self->cancel_state = cancel_state;
  return error;
}

}  // namespace

extern "C" int posix_spawn(pid_t* __restrict pid, const char* __restrict path, const posix_spawn_file_actions_t* fa,
                           const posix_spawnattr_t* __restrict at, char* const* __restrict argv,
                           char* const* __restrict envp) {
  return spawn(pid, path, fa, at, argv, envp);
}

extern "C" int posix_spawnp(pid_t* __restrict pid, const char* __restrict file, const posix_spawn_file_actions_t* fa,
                            const posix_spawnattr_t* __restrict at, char* const* __restrict argv,
                            char* const* __restrict envp) {
  // The caller's attributes are const, so the path-searching exec goes into a copy; null
  // attributes start from zero.
  posix_spawnattr_t copy = at ? *at : posix_spawnattr_t{};
  copy.__exec = execvpe;
  return spawn(pid, file, fa, &copy, argv, envp);
}
