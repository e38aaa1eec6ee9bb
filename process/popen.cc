// popen and pclose: a stream on a pipe to or from a shell command.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"

// Connects a stream to a shell through a close-on-exec pipe and keeps the shell's pid in the
// stream, where pclose finds it for the wait. The open-stream list stays locked from the scan for
// earlier children until child_pid is stored, so another popen cannot scan between the spawn and
// that store.
extern "C" char** __environ;

using namespace tarn;

extern "C" FILE* popen(const char* command, const char* mode) noexcept {
  bool reading = *mode == 'r';
  if (!reading && *mode != 'w') {
    set_errno(EINVAL);
    return nullptr;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) < 0) return nullptr;
  int mine = reading ? fds[0] : fds[1];
  int theirs = reading ? fds[1] : fds[0];
  FILE* f = fdopen(mine, mode);
  if (!f) {
    int e = errno;
    sys(SYS_close, fds[0]);
    sys(SYS_close, fds[1]);
    set_errno(e);
    return nullptr;
  }

  int error = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Children of earlier popen calls keep their pipe ends to themselves.
  for (FILE* g = open_list_lock(); g && !error; g = g->open_next)
    if (g->child_pid) error = posix_spawn_file_actions_addclose(&actions, g->descriptor);
  // Queued after the closes, so an earlier stream on descriptor 0 or 1 is gone before the number
  // is reused. Reading takes the shell's output (1), writing feeds its input (0).
  if (!error) error = posix_spawn_file_actions_adddup2(&actions, theirs, reading ? 1 : 0);
  if (error) {
    error = ENOMEM;
  } else {
    char sh[] = "sh", dash_c[] = "-c";
    char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
    pid_t pid;
    error = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, __environ);
    if (!error) {
      posix_spawn_file_actions_destroy(&actions);
      f->child_pid = pid;
      // The pipe was made close-on-exec; without 'e' in the mode the caller's end loses that flag.
      // Later popen calls still close it in their children through child_pid.
      if (!strchr(mode, 'e')) sys(SYS_fcntl, mine, F_SETFD, 0);
      sys(SYS_close, theirs);
      open_list_unlock();
      return f;
    }
  }
  open_list_unlock();
  posix_spawn_file_actions_destroy(&actions);
  fclose(f);
  sys(SYS_close, theirs);
  set_errno(error);
  return nullptr;
}

extern "C" int pclose(FILE* f) noexcept {
  // Read first, because fclose ends the life of the stream.
  pid_t pid = f->child_pid;
  fclose(f);
  if (pid <= 0) {
    set_errno(ECHILD);
    return -1;
  }
  int status;
  long r;
  do r = sys(SYS_wait4, pid, &status, 0, nullptr);
  while (r == -EINTR);
  if (syscall_result(r) < 0) return -1;
  return status;
}
