// Waiting for children: wait, waitpid, waitid, wait3 and wait4.
#include <sys/wait.h>

#include "runtime/syscall.h"

using namespace tarn;

extern "C" pid_t waitpid(pid_t pid, int* status, int options) {
  // wait4 with a null usage pointer does what waitpid needs.
  return static_cast<pid_t>(syscall_result(sys_cancellable(SYS_wait4, pid, status, options, nullptr)));
}

// Pid -1 means any child; options 0 blocks until one terminates.
extern "C" pid_t wait(int* status) { return waitpid(-1, status, 0); }

extern "C" int waitid(idtype_t type, id_t id, siginfo_t* info, int options) {
  // The kernel's waitid takes a fifth argument, an rusage pointer, which POSIX waitid lacks; null
  // skips it.
  return static_cast<int>(syscall_result(sys_cancellable(SYS_waitid, type, id, info, options, nullptr)));
}

extern "C" pid_t wait4(pid_t pid, int* status, int options, struct rusage* usage) {
  return static_cast<pid_t>(syscall_result(sys_cancellable(SYS_wait4, pid, status, options, usage)));
}

extern "C" pid_t wait3(int* status, int options, struct rusage* usage) { return wait4(-1, status, options, usage); }
