/*
 * Describes the register state saved for a signal handler, from the general registers and
 * floating-point area up to the signal mask and stack. Handlers reach a register through
 * uc_mcontext.gregs, indexed by the REG_ names.
 */
#ifndef _SYS_UCONTEXT_H
#define _SYS_UCONTEXT_H
/* The machine context a signal handler receives as its third argument
 * (SA_SIGINFO), laid out as the kernel writes it on x86-64. */
#include <features.h>
#include <bits/signal.h>

typedef long long greg_t;
/* Matches the enum below, which runs from REG_R8 = 0 to REG_CR2 = 22. */
#define NGREG 23
typedef greg_t gregset_t[NGREG];

struct _fpxreg { unsigned short significand[4]; unsigned short exponent; unsigned short __pad[3]; };
struct _xmmreg { unsigned int element[4]; };
/* Adds up to 512 bytes, the size of the FXSAVE area. */
struct _fpstate {
  unsigned short cwd, swd, ftw, fop;
  unsigned long long rip, rdp;
  unsigned int mxcsr, mxcr_mask;
  struct _fpxreg _st[8];
  struct _xmmreg _xmm[16];
  unsigned int __reserved[24];
};
typedef struct _fpstate *fpregset_t;

typedef struct {
  gregset_t gregs;
  fpregset_t fpregs;
  unsigned long long __reserved1[8];
} mcontext_t;

typedef struct ucontext_t {
  unsigned long uc_flags;
  struct ucontext_t *uc_link;
  stack_t uc_stack;
  mcontext_t uc_mcontext;
  sigset_t uc_sigmask;
  struct _fpstate __fpregs_mem;
  unsigned long long __ssp[4];
} ucontext_t;

#if defined(_GNU_SOURCE)
enum {
  REG_R8 = 0, REG_R9, REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15,
  REG_RDI, REG_RSI, REG_RBP, REG_RBX, REG_RDX, REG_RAX, REG_RCX, REG_RSP,
  REG_RIP, REG_EFL, REG_CSGSFS, REG_ERR, REG_TRAPNO, REG_OLDMASK, REG_CR2
};
/* Defined as itself so that #ifdef REG_R8 succeeds; a macro is not expanded again inside its own
   expansion. */
#define REG_R8 REG_R8
#define REG_RIP REG_RIP
#define REG_RSP REG_RSP
#endif

#endif
