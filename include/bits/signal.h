/*
 * Defines the constants and records that pass between a program, its handlers and the kernel. A
 * sigaction names the handler, and the handler may receive a siginfo_t whose valid fields depend
 * on the signal and its code. Macros give the nested union members their standard names. The
 * numbers and layouts are binary interface and must not change.
 */
#ifndef __TARN_BITS_SIGNAL_H
#define __TARN_BITS_SIGNAL_H
/* Signal numbers, action flags and the records the kernel reads and writes. */
#include <bits/types.h>
#include <bits/signal_set.h>
#include <bits/pthreadtypes.h>

#define SIGHUP     1
#define SIGINT     2
#define SIGQUIT    3
#define SIGILL     4
#define SIGTRAP    5
#define SIGABRT    6
#define SIGIOT     SIGABRT
#define SIGBUS     7
#define SIGFPE     8
#define SIGKILL    9
#define SIGUSR1    10
#define SIGSEGV    11
#define SIGUSR2    12
#define SIGPIPE    13
#define SIGALRM    14
#define SIGTERM    15
#define SIGSTKFLT  16
#define SIGCHLD    17
#define SIGCONT    18
#define SIGSTOP    19
#define SIGTSTP    20
#define SIGTTIN    21
#define SIGTTOU    22
#define SIGURG     23
#define SIGXCPU    24
#define SIGXFSZ    25
#define SIGVTALRM  26
#define SIGPROF    27
#define SIGWINCH   28
#define SIGIO      29
#define SIGPOLL    SIGIO
#define SIGPWR     30
#define SIGSYS     31
#define SIGUNUSED  SIGSYS

/* One more than the highest signal number, 64, so an array of this size can be indexed by signal. */
#define _NSIG 65

#define SA_NOCLDSTOP  0x00000001
#define SA_NOCLDWAIT  0x00000002
#define SA_SIGINFO    0x00000004
#define SA_ONSTACK    0x08000000
#define SA_RESTART    0x10000000
#define SA_NODEFER    0x40000000
/* Does not fit in a signed 32-bit int, so the constant has an unsigned type. */
#define SA_RESETHAND  0x80000000
#define SA_NOMASK     SA_NODEFER
#define SA_ONESHOT    SA_RESETHAND
/* Tells the kernel that sa_restorer holds the code to return through after a handler. */
#define SA_RESTORER   0x04000000

/* How sigprocmask combines the given set with the current mask: add, remove or replace. */
#define SIG_BLOCK   0
#define SIG_UNBLOCK 1
#define SIG_SETMASK 2

#define SS_ONSTACK  1
#define SS_DISABLE  2
#define SS_AUTODISARM (1U << 31)
/* sigaltstack rejects a stack smaller than the minimum. */
#define MINSIGSTKSZ 2048
#define SIGSTKSZ    8192

union sigval {
  int sival_int;
  void *sival_ptr;
};

/* Signal information as the kernel delivers it: 128 bytes. */
typedef struct {
  int si_signo;
  int si_errno;
  int si_code;
  union {
    /* Sets the size: 128 - 16 = 112 bytes. The pointers align the union to 8, so it starts at
       offset 16 after three ints and 4 bytes of padding, and 16 + 112 = 128. */
    char __pad[128 - 4 * sizeof(int)];
    /* __rt and __chld begin with the same two members, so si_pid and si_uid read correctly for
       those forms too. */
    struct { __tarn_pid_t __pid; __tarn_uid_t __uid; } __kill;
    /* Two ints come before __value here as in __rt, so si_value also works for timer signals. */
    struct { int __tid; int __overrun; union sigval __value; } __timer;
    struct { __tarn_pid_t __pid; __tarn_uid_t __uid; union sigval __value; } __rt;
    struct {
      __tarn_pid_t __pid; __tarn_uid_t __uid; int __status;
      __tarn_clock_t __utime; __tarn_clock_t __stime;
    } __chld;
    struct {
      void *__addr;
      union {
        short __addr_lsb;
        /* __dummy covers the space of __addr_lsb and its padding, which puts __lower one pointer
           further on. */
        struct { void *__dummy; void *__lower; void *__upper; } __bnd;
        struct { void *__dummy; unsigned int __pkey; } __pk;
      } __x;
    } __fault;
    struct { long __band; int __fd; } __poll;
    struct { void *__call_addr; int __syscall; unsigned int __arch; } __sys;
  } __fields;
} siginfo_t;

/* These are macros, so a program that includes this header cannot use the names for unrelated
   identifiers. */
#define si_pid       __fields.__kill.__pid
#define si_uid       __fields.__kill.__uid
#define si_timerid   __fields.__timer.__tid
#define si_overrun   __fields.__timer.__overrun
#define si_status    __fields.__chld.__status
#define si_utime     __fields.__chld.__utime
#define si_stime     __fields.__chld.__stime
#define si_value     __fields.__rt.__value
#define si_int       __fields.__rt.__value.sival_int
#define si_ptr       __fields.__rt.__value.sival_ptr
#define si_addr      __fields.__fault.__addr
#define si_addr_lsb  __fields.__fault.__x.__addr_lsb
#define si_lower     __fields.__fault.__x.__bnd.__lower
#define si_upper     __fields.__fault.__x.__bnd.__upper
#define si_pkey      __fields.__fault.__x.__pk.__pkey
#define si_band      __fields.__poll.__band
#define si_fd        __fields.__poll.__fd
#define si_call_addr __fields.__sys.__call_addr
#define si_syscall   __fields.__sys.__syscall
#define si_arch      __fields.__sys.__arch

/* Codes of zero or below mark signals sent from user space; the kernel's own causes are positive. */
#define SI_USER     0
#define SI_KERNEL   0x80
#define SI_QUEUE    (-1)
#define SI_TIMER    (-2)
#define SI_MESGQ    (-3)
#define SI_ASYNCIO  (-4)
#define SI_SIGIO    (-5)
#define SI_TKILL    (-6)
#define SI_DETHREAD (-7)
#define SI_ASYNCNL  (-60)

/* The codes below are meaningful only together with si_signo: 1 is ILL_ILLOPC for SIGILL but
   FPE_INTDIV for SIGFPE. */
#define ILL_ILLOPC 1
#define ILL_ILLOPN 2
#define ILL_ILLADR 3
#define ILL_ILLTRP 4
#define ILL_PRVOPC 5
#define ILL_PRVREG 6
#define ILL_COPROC 7
#define ILL_BADSTK 8
#define FPE_INTDIV 1
#define FPE_INTOVF 2
#define FPE_FLTDIV 3
#define FPE_FLTOVF 4
#define FPE_FLTUND 5
#define FPE_FLTRES 6
#define FPE_FLTINV 7
#define FPE_FLTSUB 8
#define SEGV_MAPERR 1
#define SEGV_ACCERR 2
#define SEGV_BNDERR 3
#define SEGV_PKUERR 4
#define BUS_ADRALN 1
#define BUS_ADRERR 2
#define BUS_OBJERR 3
#define BUS_MCEERR_AR 4
#define BUS_MCEERR_AO 5
#define TRAP_BRKPT 1
#define TRAP_TRACE 2
#define TRAP_BRANCH 3
#define TRAP_HWBKPT 4
#define TRAP_UNK 5
#define CLD_EXITED 1
#define CLD_KILLED 2
#define CLD_DUMPED 3
#define CLD_TRAPPED 4
#define CLD_STOPPED 5
#define CLD_CONTINUED 6
#define POLL_IN 1
#define POLL_OUT 2
#define POLL_MSG 3
#define POLL_ERR 4
#define POLL_PRI 5
#define POLL_HUP 6
#define SYS_SECCOMP 1
#define SYS_USER_DISPATCH 2

/* An alternate signal stack: the kernel's layout. */
typedef struct sigaltstack {
  /* The lowest address of the stack area, whichever way the stack grows. */
  void *ss_sp;
  int ss_flags;
  __SIZE_TYPE__ ss_size;
} stack_t;

/* The action record of sigaction. */
struct sigaction {
  /* Both handler forms share storage; SA_SIGINFO in sa_flags says that the three-argument one is
     set. */
  union {
    void (*__handler)(int);
    void (*__action)(int, siginfo_t *, void *);
  } __sa_u;
  /* Signals blocked while the handler runs, in addition to the one being handled unless SA_NODEFER
     is set. */
  sigset_t sa_mask;
  int sa_flags;
  void (*sa_restorer)(void);
};
#define sa_handler   __sa_u.__handler
#define sa_sigaction __sa_u.__action

/* Notification request of timers, message queues and asynchronous I/O:
 * 64 bytes, the kernel's layout. */
#define SIGEV_SIGNAL    0
/* Sends no notification; the program has to poll for completion. */
#define SIGEV_NONE      1
#define SIGEV_THREAD    2
#define SIGEV_THREAD_ID 4

#ifndef __TARN_SIGEVENT_DEFINED
#define __TARN_SIGEVENT_DEFINED
typedef struct sigevent {
  union sigval sigev_value;
  int sigev_signo;
  int sigev_notify;
  union {
    /* Fills the record to 64 bytes: 64 - 8 for the two ints - 8 for the value leaves 48. */
    char __pad[64 - 2 * sizeof(int) - sizeof(union sigval)];
    /* Shares storage with __thr, so a request names either a target thread or a function to run,
       as sigev_notify selects. */
    int __tid;
    struct {
      void (*__function)(union sigval);
      pthread_attr_t *__attr;
    } __thr;
  } __sev_u;
} sigevent_t;
#endif
#define sigev_notify_function   __sev_u.__thr.__function
#define sigev_notify_attributes __sev_u.__thr.__attr
#define sigev_notify_thread_id  __sev_u.__tid

#endif
