/*
 * Declares process creation driven by two optional descriptions: an attributes object and a list
 * of file actions. Each is set up with its init call, filled by the set or add calls, passed to
 * posix_spawn or posix_spawnp, and released with its destroy call. Setting an attribute value is
 * not enough by itself, because the matching POSIX_SPAWN_ flag must also be set for the child to
 * use it.
 */
#ifndef _SPAWN_H
#define _SPAWN_H

#include <features.h>
#include <bits/types.h>
#include <bits/signal_set.h>
#include <sched.h>

#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_MODE_T_DEFINED
#define __TARN_MODE_T_DEFINED
typedef __tarn_mode_t mode_t;
#endif

/* The flags are separate bits to be ORed together, and they travel through setflags and getflags
   as a short, which holds values up to 128 with room to spare. */
#define POSIX_SPAWN_RESETIDS      1
#define POSIX_SPAWN_SETPGROUP     2
#define POSIX_SPAWN_SETSIGDEF     4
#define POSIX_SPAWN_SETSIGMASK    8
#define POSIX_SPAWN_SETSCHEDPARAM 16
#define POSIX_SPAWN_SETSCHEDULER  32
#if defined(_GNU_SOURCE)
#define POSIX_SPAWN_USEVFORK      64
#endif
/* Bit 64 stays taken even when _GNU_SOURCE is off and its name is hidden, so this value must not
   move down. */
#define POSIX_SPAWN_SETSID        128

/* Spawn attributes: 336 bytes, all zero after posix_spawnattr_init. */
typedef struct {
  int __flags;
  __tarn_pid_t __pgroup;
  sigset_t __sigdefault;
  sigset_t __sigmask;
  int __reserved_sched[2];
  /* Takes the path, argument and environment lists in the order execve does; it starts out null,
     since init leaves the object all zero. */
  int (*__exec)(const char *, char *const *, char *const *);
  /* Pads the object to its fixed size: with a 4-byte pid, 128-byte signal sets and 8-byte longs,
     4+4+128+128+8+8+56 gives 336. */
  long __reserved[7];
} posix_spawnattr_t;

/* File actions: the second word points at the newest action. */
typedef struct {
  int __reserved0[2];
  /* The list is entered at its newest entry, while POSIX performs actions in the order they were
     added, so a walk has to begin from the oldest end. */
  void *__actions;
  int __reserved[16];
} posix_spawn_file_actions_t;

__TARN_BEGIN_DECLS
int posix_spawn(pid_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, const posix_spawn_file_actions_t *,
                const posix_spawnattr_t *__TARN_RESTRICT, char *const *__TARN_RESTRICT,
                char *const *__TARN_RESTRICT);
/* Searches PATH when the file name has no slash. Like posix_spawn, it returns an error number
   instead of setting errno. */
int posix_spawnp(pid_t *__TARN_RESTRICT, const char *__TARN_RESTRICT, const posix_spawn_file_actions_t *,
                 const posix_spawnattr_t *__TARN_RESTRICT, char *const *__TARN_RESTRICT,
                 char *const *__TARN_RESTRICT);

int posix_spawnattr_init(posix_spawnattr_t *) __TARN_NOTHROW;
int posix_spawnattr_destroy(posix_spawnattr_t *) __TARN_NOTHROW;
int posix_spawnattr_setflags(posix_spawnattr_t *, short) __TARN_NOTHROW;
int posix_spawnattr_getflags(const posix_spawnattr_t *__TARN_RESTRICT, short *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawnattr_setpgroup(posix_spawnattr_t *, pid_t) __TARN_NOTHROW;
int posix_spawnattr_getpgroup(const posix_spawnattr_t *__TARN_RESTRICT, pid_t *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawnattr_setsigdefault(posix_spawnattr_t *__TARN_RESTRICT, const sigset_t *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawnattr_getsigdefault(const posix_spawnattr_t *__TARN_RESTRICT, sigset_t *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawnattr_setsigmask(posix_spawnattr_t *__TARN_RESTRICT, const sigset_t *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawnattr_getsigmask(const posix_spawnattr_t *__TARN_RESTRICT, sigset_t *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawnattr_setschedparam(posix_spawnattr_t *__TARN_RESTRICT,
                                  const struct sched_param *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawnattr_getschedparam(const posix_spawnattr_t *__TARN_RESTRICT,
                                  struct sched_param *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawnattr_setschedpolicy(posix_spawnattr_t *, int) __TARN_NOTHROW;
int posix_spawnattr_getschedpolicy(const posix_spawnattr_t *__TARN_RESTRICT, int *__TARN_RESTRICT) __TARN_NOTHROW;

int posix_spawn_file_actions_init(posix_spawn_file_actions_t *) __TARN_NOTHROW;
int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t *) __TARN_NOTHROW;
int posix_spawn_file_actions_addclose(posix_spawn_file_actions_t *, int) __TARN_NOTHROW;
int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t *, int, int) __TARN_NOTHROW;
int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t *__TARN_RESTRICT, int, const char *__TARN_RESTRICT,
                                     int, mode_t) __TARN_NOTHROW;
#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
int posix_spawn_file_actions_addchdir_np(posix_spawn_file_actions_t *__TARN_RESTRICT,
                                         const char *__TARN_RESTRICT) __TARN_NOTHROW;
int posix_spawn_file_actions_addfchdir_np(posix_spawn_file_actions_t *, int) __TARN_NOTHROW;
#endif
__TARN_END_DECLS

#endif
