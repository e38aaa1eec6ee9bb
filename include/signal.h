/*
 * Declares signal handling in layers picked by feature macros: plain ISO C gets signal, raise and
 * a short list of numbers, while POSIX or BSD mode adds sets, masks, waiting and queued signals. A
 * caller initialises a sigset_t with sigemptyset or sigfillset, adjusts it, then hands it to the
 * mask or wait calls. Typedefs shared with other headers sit behind __TARN_ guards, so whichever
 * header comes first defines them.
 */
#ifndef _SIGNAL_H
#define _SIGNAL_H

#include <features.h>
#include <bits/types.h>

typedef int sig_atomic_t;

/* The special dispositions are small integers cast to the handler type, so they are to be compared
   with or passed on, not called. */
#define SIG_DFL ((void (*)(int))0)
#define SIG_IGN ((void (*)(int))1)
#define SIG_ERR ((void (*)(int))-1)

#if defined(_POSIX_C_SOURCE) || defined(_BSD_SOURCE)
#include <bits/signal.h>
#include <bits/timespec.h>
#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif
#ifndef __TARN_PID_T_DEFINED
#define __TARN_PID_T_DEFINED
typedef __tarn_pid_t pid_t;
#endif
#ifndef __TARN_UID_T_DEFINED
#define __TARN_UID_T_DEFINED
typedef __tarn_uid_t uid_t;
#endif
#define SIG_HOLD ((void (*)(int))2)
/* Expands to a function call, as SIGRTMAX does, so neither can serve as a case label, a static
   array size or an #if operand. */
#define SIGRTMIN (__libc_current_sigrtmin())
#define SIGRTMAX (__libc_current_sigrtmax())
#else
#define SIGINT  2
#define SIGILL  4
#define SIGABRT 6
#define SIGFPE  8
#define SIGSEGV 11
#define SIGTERM 15
#endif

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
#include <sys/ucontext.h>
#endif

#if defined(_BSD_SOURCE)
#define NSIG _NSIG
#define SIGCLD SIGCHLD
/* Signal 1 takes bit 0: sigmask(2) is 2 and sigmask(15) is 0x4000. An argument of 0 would shift by
   -1, which is undefined. */
#define sigmask(s) (1UL << ((s) - 1))
typedef void (*sig_t)(int);
#endif
#if defined(_GNU_SOURCE)
typedef void (*sighandler_t)(int);
typedef void (*__sighandler_t)(int);
typedef union sigval sigval_t;
#endif

__TARN_BEGIN_DECLS

void (*signal(int, void (*)(int)) __TARN_NOTHROW)(int);
int raise(int) __TARN_NOTHROW;

#if defined(_POSIX_C_SOURCE) || defined(_BSD_SOURCE)
int kill(pid_t, int) __TARN_NOTHROW;
int sigaction(int, const struct sigaction *__TARN_RESTRICT, struct sigaction *__TARN_RESTRICT) __TARN_NOTHROW;
int sigemptyset(sigset_t *) __TARN_NOTHROW;
int sigfillset(sigset_t *) __TARN_NOTHROW;
int sigaddset(sigset_t *, int) __TARN_NOTHROW;
int sigdelset(sigset_t *, int) __TARN_NOTHROW;
int sigismember(const sigset_t *, int) __TARN_NOTHROW;
int sigprocmask(int, const sigset_t *__TARN_RESTRICT, sigset_t *__TARN_RESTRICT) __TARN_NOTHROW;
/* Changes the calling thread's mask and returns an error number directly, where sigprocmask
   returns -1 and sets errno. */
int pthread_sigmask(int, const sigset_t *__TARN_RESTRICT, sigset_t *__TARN_RESTRICT) __TARN_NOTHROW;
int pthread_kill(pthread_t, int) __TARN_NOTHROW;
int sigpending(sigset_t *) __TARN_NOTHROW;
int sigsuspend(const sigset_t *);
int sigwait(const sigset_t *__TARN_RESTRICT, int *__TARN_RESTRICT);
int sigwaitinfo(const sigset_t *__TARN_RESTRICT, siginfo_t *__TARN_RESTRICT);
int sigtimedwait(const sigset_t *__TARN_RESTRICT, siginfo_t *__TARN_RESTRICT,
                 const struct timespec *__TARN_RESTRICT);
int sigqueue(pid_t, int, union sigval) __TARN_NOTHROW;
int __libc_current_sigrtmin(void) __TARN_NOTHROW;
int __libc_current_sigrtmax(void) __TARN_NOTHROW;
#endif

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
int killpg(pid_t, int) __TARN_NOTHROW;
int sigaltstack(const stack_t *__TARN_RESTRICT, stack_t *__TARN_RESTRICT) __TARN_NOTHROW;
int siginterrupt(int, int) __TARN_NOTHROW;
int sighold(int) __TARN_NOTHROW;
int sigrelse(int) __TARN_NOTHROW;
int sigignore(int) __TARN_NOTHROW;
int sigpause(int);
void (*sigset(int, void (*)(int)) __TARN_NOTHROW)(int);
#endif

#if (defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L) || defined(_BSD_SOURCE)
void psignal(int, const char *);
void psiginfo(const siginfo_t *, const char *);
#endif

#if defined(_BSD_SOURCE)
void (*bsd_signal(int, void (*)(int)) __TARN_NOTHROW)(int);
#endif

#if defined(_GNU_SOURCE)
void (*__sysv_signal(int, void (*)(int)) __TARN_NOTHROW)(int);
int sigisemptyset(const sigset_t *) __TARN_NOTHROW;
/* The first set receives the intersection of the other two; sigorset stores the union in the same
   way. */
int sigandset(sigset_t *, const sigset_t *, const sigset_t *) __TARN_NOTHROW;
int sigorset(sigset_t *, const sigset_t *, const sigset_t *) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
