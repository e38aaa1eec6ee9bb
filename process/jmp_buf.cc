// The layout process/setjmp.S relies on.
#include <setjmp.h>
#include <signal.h>

// Stops the build if the jump buffer's registers, flag or saved mask move away from bytes 0, 64
// and 72.
static_assert(sizeof(jmp_buf) == 200);
static_assert(__builtin_offsetof(struct __jmp_buf_tag, __regs) == 0);
static_assert(__builtin_offsetof(struct __jmp_buf_tag, __flags) == 64);
static_assert(__builtin_offsetof(struct __jmp_buf_tag, __mask) == 72);
static_assert(sizeof(((struct __jmp_buf_tag*)nullptr)->__mask) == sizeof(sigset_t));
