/*
 * Declares the calls that wait for a child's change of state and the macros that take a status
 * word apart. The WIF tests tell which kind of change the word holds, and so which extracting
 * macro applies. waitid reports through a siginfo_t instead.
 */
#ifndef _SYS_WAIT_H
#define _SYS_WAIT_H

#include <features.h>
#include <bits/types.h>
#include <bits/signal.h>

#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_ID_T_DEFINED
#define __TARN_ID_T_DEFINED
typedef __tarn_id_t id_t;
#endif

typedef enum { P_ALL = 0, P_PID = 1, P_PGID = 2, P_PIDFD = 3 } idtype_t;

/* Options of waitpid and wait4 (the first two also come with stdlib.h). */
#ifndef WEXITSTATUS
#define WNOHANG    1
#define WUNTRACED  2
#define WEXITSTATUS(s) (((s) & 0xff00) >> 8)
#define WTERMSIG(s) ((s) & 0x7f)
#define WSTOPSIG(s) WEXITSTATUS(s)
#define WIFEXITED(s) (!WTERMSIG(s))
/* Copies the low 16 bits upward and shifts, which swaps the two bytes: 0x137f becomes 0x7f13,
   above 0x7f00. A core dump status such as 0x008b becomes 0x8b00, negative as a short, and fails. */
#define WIFSTOPPED(s) ((short)((((s) & 0xffff) * 0x10001U) >> 8) > 0x7f00)
/* True for 1 to 0xff. Zero wraps to a huge unsigned value and an exit status such as 0x0300 is too
   large, so both fail. */
#define WIFSIGNALED(s) (((s) & 0xffff) - 1U < 0xffu)
#endif

/* Options of waitid. */
#define WSTOPPED   2
#define WEXITED    4
#define WCONTINUED 8
#define WNOWAIT    0x1000000

#define WIFCONTINUED(s) ((s) == 0xffff)

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
#define WCOREDUMP(s) ((s) & 0x80)
#endif
#if defined(_BSD_SOURCE)
#define WCOREFLAG 0x80
#define W_EXITCODE(ret, sig) ((ret) << 8 | (sig))
#define W_STOPCODE(sig) ((sig) << 8 | 0x7f)
#endif
#if defined(_GNU_SOURCE)
#define __WNOTHREAD 0x20000000
#define __WALL      0x40000000
#define __WCLONE    0x80000000
#endif

__TARN_BEGIN_DECLS
pid_t wait(int *);
pid_t waitpid(pid_t, int *, int);
int waitid(idtype_t, id_t, siginfo_t *, int);
#if defined(_BSD_SOURCE)
struct rusage;
pid_t wait3(int *, int, struct rusage *);
pid_t wait4(pid_t, int *, int, struct rusage *);
#endif
__TARN_END_DECLS

#endif
