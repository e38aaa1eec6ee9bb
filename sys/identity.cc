// Process, group and user identity queries and the session and group setters.
#include <unistd.h>
#include "runtime/syscall.h"

using tarn::sys;
using tarn::syscall_result;

extern "C" {

// The queries in this group that skip syscall_result cannot fail, so their value is returned as it
// comes and errno is left alone.
uid_t getuid() noexcept { return static_cast<uid_t>(sys(SYS_getuid)); }
uid_t geteuid() noexcept { return static_cast<uid_t>(sys(SYS_geteuid)); }
gid_t getgid() noexcept { return static_cast<gid_t>(sys(SYS_getgid)); }
gid_t getegid() noexcept { return static_cast<gid_t>(sys(SYS_getegid)); }
pid_t getpid() noexcept { return static_cast<pid_t>(sys(SYS_getpid)); }
pid_t getppid() noexcept { return static_cast<pid_t>(sys(SYS_getppid)); }
// Process 0 means the caller, for which the query cannot fail.
pid_t getpgrp() noexcept { return static_cast<pid_t>(sys(SYS_getpgid, 0)); }
pid_t getpgid(pid_t pid) noexcept { return static_cast<pid_t>(syscall_result(sys(SYS_getpgid, pid))); }
pid_t getsid(pid_t pid) noexcept { return static_cast<pid_t>(syscall_result(sys(SYS_getsid, pid))); }
int setpgid(pid_t pid, pid_t pgid) noexcept { return static_cast<int>(syscall_result(sys(SYS_setpgid, pid, pgid))); }
// Makes the caller the leader of its own group. The result is setpgid's 0 or -1, not the new
// group's id.
pid_t setpgrp() noexcept { return setpgid(0, 0); }
pid_t setsid() noexcept { return static_cast<pid_t>(syscall_result(sys(SYS_setsid))); }
// With a count of 0 the kernel only returns the number of groups and leaves list untouched.
int getgroups(int count, gid_t list[]) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_getgroups, count, list)));
}

}  // extern "C"
