// Changing user and group identities and the supplementary groups.  The
// kernel keeps credentials per thread, so every thread makes the change.
#include <errno.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <unistd.h>
#include "process/signal.h"
#include "runtime/syscall.h"
#include "thread/broadcast.h"

using tarn::sys;
using tarn::syscall_result;

namespace {

// One change, shared by all the threads that make it. It lives on the stack of change_identity,
// and result carries the outcome of earlier threads to later ones.
struct identity_change {
  long number;
  long arguments[3];
  volatile long result;  // 1 before any thread ran, 0 after a success, -errno after a first failure
};

// The callback for run_on_all_threads. If the first thread gets -EPERM, result becomes -EPERM, the
// next thread returns at the first test without a system call, and the caller sees -1 with no
// identity changed.
void change_on_thread(void* p) {
  auto* change = static_cast<identity_change*>(p);
  if (change->result < 0) return;
  long r = sys(change->number, change->arguments[0], change->arguments[1], change->arguments[2]);
  if (r >= 0) {
    change->result = 0;
  } else if (change->result > 0) {
    change->result = r;
  } else {
    // Some threads changed and this one could not: the process would run
    // with mixed credentials.
    unsigned long ignored;
    // Signals are blocked first, so that no handler runs in this thread under the wrong identity
    // before SIGKILL, which cannot be blocked, ends the whole process.
    tarn::block_signals(tarn::all_signal_mask, &ignored);
    sys(SYS_kill, sys(SYS_getpid), SIGKILL);
  }
}

int change_identity(long number, long a, long b = 0, long c = 0) {
  identity_change change = {number, {a, b, c}, 1};
  tarn::run_on_all_threads(change_on_thread, &change);
  // A result still at 1 means that no thread ran the callback: nothing changed, and the caller may
  // try again.
  long r = change.result > 0 ? -EAGAIN : change.result;
  return static_cast<int>(syscall_result(r));
}

inline long id_argument(unsigned id) { return static_cast<long>(id); }

}  // namespace

extern "C" {

int setuid(uid_t uid) noexcept { return change_identity(SYS_setuid, id_argument(uid)); }
int setgid(gid_t gid) noexcept { return change_identity(SYS_setgid, id_argument(gid)); }
// An id of -1 tells the kernel to leave that one alone, so the real and saved ids stay as they
// are.
int seteuid(uid_t euid) noexcept { return change_identity(SYS_setresuid, -1, id_argument(euid), -1); }
int setegid(gid_t egid) noexcept { return change_identity(SYS_setresgid, -1, id_argument(egid), -1); }
int setreuid(uid_t ruid, uid_t euid) noexcept {
  return change_identity(SYS_setreuid, id_argument(ruid), id_argument(euid));
}
int setregid(gid_t rgid, gid_t egid) noexcept {
  return change_identity(SYS_setregid, id_argument(rgid), id_argument(egid));
}
int setresuid(uid_t ruid, uid_t euid, uid_t suid) noexcept {
  return change_identity(SYS_setresuid, id_argument(ruid), id_argument(euid), id_argument(suid));
}
int setresgid(gid_t rgid, gid_t egid, gid_t sgid) noexcept {
  return change_identity(SYS_setresgid, id_argument(rgid), id_argument(egid), id_argument(sgid));
}
int setgroups(size_t count, const gid_t* list) noexcept {
  return change_identity(SYS_setgroups, static_cast<long>(count), reinterpret_cast<long>(list));
}

int getresuid(uid_t* ruid, uid_t* euid, uid_t* suid) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_getresuid, ruid, euid, suid)));
}
int getresgid(gid_t* rgid, gid_t* egid, gid_t* sgid) noexcept {
  return static_cast<int>(syscall_result(sys(SYS_getresgid, rgid, egid, sgid)));
}

// The kernel answers with the previous id whether or not it accepted the new one, so there is no
// error to turn into errno. Only the calling thread changes.
int setfsuid(uid_t uid) noexcept { return static_cast<int>(sys(SYS_setfsuid, uid)); }
int setfsgid(gid_t gid) noexcept { return static_cast<int>(sys(SYS_setfsgid, gid)); }

}  // extern "C"
