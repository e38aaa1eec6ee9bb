// posix_spawn file actions and attributes.
#include <errno.h>
#include <spawn.h>
#include <string.h>

#include "alloc/alloc.h"
#include "process/spawn.h"

using namespace tarn;

// Builds the two objects that posix_spawn reads. File actions are heap records in a doubly linked
// list, added at the newest end, replayed by the child from the oldest and freed by destroy.
// Attributes are plain fields without allocations, so destroying them does nothing. Errors are
// returned as numbers, and a file-actions object must be initialised before its first use because
// adding follows the stored head.
static_assert(sizeof(posix_spawnattr_t) == 336);
static_assert(__builtin_offsetof(posix_spawnattr_t, __sigdefault) == 8);
static_assert(__builtin_offsetof(posix_spawnattr_t, __sigmask) == 136);
static_assert(__builtin_offsetof(posix_spawnattr_t, __exec) == 272);
static_assert(__builtin_offsetof(posix_spawn_file_actions_t, __actions) == 8);
// Two pointers and five ints take 36 bytes, padded to 40; path itself starts at byte 36.
static_assert(sizeof(spawn_action) == 40);

namespace {

// Links a new action (with room for `path`, when given) as the newest.
int add_action(posix_spawn_file_actions_t* fa, int op, int fd, int src_fd, const char* path, int flags, int mode) {
  size_t path_size = path ? strlen(path) + 1 : 0;
  // The path is copied into the record, so the caller may free its own. For "/tmp" this asks for
  // 40 + 5 bytes.
  auto* a = static_cast<spawn_action*>(internal_malloc(sizeof(spawn_action) + path_size));
  // Nothing has been linked yet, so the list stays as it was.
  if (!a) return ENOMEM;
  a->op = op;
  a->fd = fd;
  a->src_fd = src_fd;
  a->open_flags = flags;
  a->open_mode = mode;
  if (path) memcpy(a->path, path, path_size);
  // A reference into fa, so assigning head updates the object. After adding A and then B, head is
  // B, B's older is A and A's newer is B.
  spawn_action*& head = newest_action(fa);
  a->older = head;
  a->newer = nullptr;
  if (head) head->newer = a;
  head = a;
  return 0;
}

}  // namespace

extern "C" int posix_spawn_file_actions_init(posix_spawn_file_actions_t* fa) noexcept {
  newest_action(fa) = nullptr;
  return 0;
}

extern "C" int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t* fa) noexcept {
  spawn_action* a = newest_action(fa);
  while (a) {
    // Fetched before the record that holds it is freed.
    spawn_action* older = a->older;
    internal_free(a);
    a = older;
  }
  // Leaves an empty list, so a second destroy finds nothing to free.
  newest_action(fa) = nullptr;
  return 0;
}

extern "C" int posix_spawn_file_actions_addclose(posix_spawn_file_actions_t* fa, int fd) noexcept {
  if (fd < 0) return EBADF;
  return add_action(fa, action_close, fd, 0, nullptr, 0, 0);
}

extern "C" int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t* fa, int src, int fd) noexcept {
  if (src < 0 || fd < 0) return EBADF;
  return add_action(fa, action_dup2, fd, src, nullptr, 0, 0);
}

extern "C" int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t* __restrict fa, int fd,
                                                const char* __restrict path, int flags, mode_t mode) noexcept {
  if (fd < 0) return EBADF;
  return add_action(fa, action_open, fd, 0, path, flags, static_cast<int>(mode));
}

extern "C" int posix_spawn_file_actions_addchdir_np(posix_spawn_file_actions_t* __restrict fa,
                                                    const char* __restrict path) noexcept {
  // The fd of -1 can never equal the child's pipe descriptor, so this action does not make the
  // pipe move.
  return add_action(fa, action_chdir, -1, 0, path, 0, 0);
}

extern "C" int posix_spawn_file_actions_addfchdir_np(posix_spawn_file_actions_t* fa, int fd) noexcept {
  if (fd < 0) return EBADF;
  return add_action(fa, action_fchdir, fd, 0, nullptr, 0, 0);
}

extern "C" int posix_spawnattr_init(posix_spawnattr_t* a) noexcept {
  *a = posix_spawnattr_t{};
  return 0;
}

extern "C" int posix_spawnattr_destroy(posix_spawnattr_t*) noexcept { return 0; }

extern "C" int posix_spawnattr_setflags(posix_spawnattr_t* a, short flags) noexcept {
  // The cast turns a negative short into a huge value, so only 0 to 255 pass.
  if (static_cast<unsigned>(flags) > 255) return EINVAL;
  a->__flags = flags;
  return 0;
}

extern "C" int posix_spawnattr_getflags(const posix_spawnattr_t* __restrict a, short* __restrict flags) noexcept {
  *flags = static_cast<short>(a->__flags);
  return 0;
}

extern "C" int posix_spawnattr_setpgroup(posix_spawnattr_t* a, pid_t pgroup) noexcept {
  // Used only when the flags include POSIX_SPAWN_SETPGROUP, which this does not set. A value of 0
  // puts the child in a new group of its own.
  a->__pgroup = pgroup;
  return 0;
}

extern "C" int posix_spawnattr_getpgroup(const posix_spawnattr_t* __restrict a, pid_t* __restrict pgroup) noexcept {
  *pgroup = a->__pgroup;
  return 0;
}

extern "C" int posix_spawnattr_setsigdefault(posix_spawnattr_t* __restrict a, const sigset_t* __restrict s) noexcept {
  // Copies the whole set, so later changes to *s have no effect; the child looks at it only under
  // POSIX_SPAWN_SETSIGDEF.
  a->__sigdefault = *s;
  return 0;
}

extern "C" int posix_spawnattr_getsigdefault(const posix_spawnattr_t* __restrict a, sigset_t* __restrict s) noexcept {
  *s = a->__sigdefault;
  return 0;
}

extern "C" int posix_spawnattr_setsigmask(posix_spawnattr_t* __restrict a, const sigset_t* __restrict s) noexcept {
  // Without POSIX_SPAWN_SETSIGMASK this is ignored and the child gets the mask its caller had.
  a->__sigmask = *s;
  return 0;
}

extern "C" int posix_spawnattr_getsigmask(const posix_spawnattr_t* __restrict a, sigset_t* __restrict s) noexcept {
  *s = a->__sigmask;
  return 0;
}

// Scheduling attributes are not supported.
extern "C" int posix_spawnattr_setschedparam(posix_spawnattr_t* __restrict, const struct sched_param* __restrict) noexcept {
  return ENOSYS;
}
// The caller's output object is left unwritten.
extern "C" int posix_spawnattr_getschedparam(const posix_spawnattr_t* __restrict, struct sched_param* __restrict) noexcept {
  return ENOSYS;
}
extern "C" int posix_spawnattr_setschedpolicy(posix_spawnattr_t*, int) noexcept { return ENOSYS; }
extern "C" int posix_spawnattr_getschedpolicy(const posix_spawnattr_t* __restrict, int* __restrict) noexcept {
  return ENOSYS;
}
