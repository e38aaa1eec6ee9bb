#ifndef _SETJMP_H
#define _SETJMP_H

#include <features.h>

/* Words 0-7: RBX, RBP, R12, R13, R14, R15, the stack pointer after return
 * and the return address.  The saved-mask form continues with a flags word
 * and a 128-byte signal-mask area. */
typedef struct __jmp_buf_tag {
  unsigned long __regs[8];
  unsigned long __flags;
  unsigned long __mask[128 / sizeof(long)];
} jmp_buf[1];

#if defined(_POSIX_C_SOURCE) || defined(_BSD_SOURCE)
typedef jmp_buf sigjmp_buf;
#endif

__TARN_BEGIN_DECLS

int setjmp(jmp_buf) __attribute__((__returns_twice__));
__TARN_NORETURN void longjmp(jmp_buf, int);

#if defined(_POSIX_C_SOURCE) || defined(_BSD_SOURCE)
int _setjmp(jmp_buf) __attribute__((__returns_twice__));
__TARN_NORETURN void _longjmp(jmp_buf, int);
int sigsetjmp(sigjmp_buf, int) __attribute__((__returns_twice__));
__TARN_NORETURN void siglongjmp(sigjmp_buf, int);
#endif

int __setjmp(jmp_buf) __attribute__((__returns_twice__));
int __sigsetjmp(jmp_buf, int) __attribute__((__returns_twice__));

__TARN_END_DECLS

#define setjmp setjmp

#endif
