// system: run a command through the shell and wait for it.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include "runtime/lock.h"
#include "runtime/syscall.h"

extern "C" char** __environ;

using namespace tarn;

namespace {

// While any thread runs a command, SIGINT and SIGQUIT are ignored in the
// caller; the first caller saves their actions and the last one puts them
// back, so overlapping calls cannot leave them ignored.
constinit volatile int system_lock = 0;
constinit int system_users = 0;
constinit struct sigaction saved_interrupt = {}, saved_quit = {};

void ignore_interactive_signals(struct sigaction* interrupt, struct sigaction* quit) {
  lock_guard g(&system_lock);
  if (system_users++ == 0) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &saved_interrupt);
    sigaction(SIGQUIT, &ignore, &saved_quit);
  }
  *interrupt = saved_interrupt;
  *quit = saved_quit;
}

void restore_interactive_signals() {
  lock_guard g(&system_lock);
  if (--system_users == 0) {
    sigaction(SIGINT, &saved_interrupt, nullptr);
    sigaction(SIGQUIT, &saved_quit, nullptr);
  }
}

struct system_call {
  sigset_t old_mask;
  pid_t pid;
};

// Runs when the caller is cancelled while it waits: the command is killed
// and reaped, and the caller's signal state comes back.
void cancelled_while_waiting(void* p) {
  auto* c = static_cast<system_call*>(p);
  sys(SYS_kill, c->pid, SIGKILL);
  int status;
  while (sys(SYS_wait4, c->pid, &status, 0, nullptr) == -EINTR) {
  }
  restore_interactive_signals();
  sigprocmask(SIG_SETMASK, &c->old_mask, nullptr);
}

}  // namespace

extern "C" int system(const char* command) {
  pthread_testcancel();
  if (!command) return 1;

  struct sigaction old_interrupt, old_quit;
  ignore_interactive_signals(&old_interrupt, &old_quit);
  system_call c;
  sigset_t child_signal;
  sigemptyset(&child_signal);
  sigaddset(&child_signal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &child_signal, &c.old_mask);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (old_interrupt.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (old_quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &c.old_mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  char sh[] = "sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
  int error = posix_spawn(&c.pid, "/bin/sh", nullptr, &attributes, argv, __environ);
  posix_spawnattr_destroy(&attributes);

  int status = -1;
  if (!error) {
    pthread_cleanup_push(cancelled_while_waiting, &c);
    while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    pthread_cleanup_pop(0);
  }

  restore_interactive_signals();
  sigprocmask(SIG_SETMASK, &c.old_mask, nullptr);
  if (error) {
    set_errno(error);
    return -1;
  }
  return status;
}
