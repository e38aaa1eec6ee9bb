#ifndef _FENV_H
#define _FENV_H

#include <features.h>

/* Exception flags (the x87 status word and MXCSR share the layout; 0x02 is
 * the denormal-operand flag, which only the processor raises). */
#define FE_INVALID 0x01
#define __FE_DENORM 0x02
#define FE_DIVBYZERO 0x04
#define FE_OVERFLOW 0x08
#define FE_UNDERFLOW 0x10
#define FE_INEXACT 0x20
#define FE_ALL_EXCEPT 0x3f

/* Rounding directions: the x87 control word's rounding field (the MXCSR
 * field is the same value shifted left by 3). */
#define FE_TONEAREST 0
#define FE_DOWNWARD 0x400
#define FE_UPWARD 0x800
#define FE_TOWARDZERO 0xc00

typedef unsigned short fexcept_t;

/* The 28-byte x87 environment image followed by MXCSR. */
typedef struct {
  unsigned short __control_word;
  unsigned short __unused1;
  unsigned short __status_word;
  unsigned short __unused2;
  unsigned short __tags;
  unsigned short __unused3;
  unsigned int __eip;
  unsigned short __cs_selector;
  unsigned short __opcode;
  unsigned int __data_offset;
  unsigned short __data_selector;
  unsigned short __unused5;
  unsigned int __mxcsr;
} fenv_t;

#define FE_DFL_ENV ((const fenv_t *)-1)

__TARN_BEGIN_DECLS

int feclearexcept(int) __TARN_NOTHROW;
int fegetexceptflag(fexcept_t *, int) __TARN_NOTHROW;
int feraiseexcept(int) __TARN_NOTHROW;
int fesetexceptflag(const fexcept_t *, int) __TARN_NOTHROW;
int fetestexcept(int) __TARN_NOTHROW;
int fegetround(void) __TARN_NOTHROW;
int fesetround(int) __TARN_NOTHROW;
int fegetenv(fenv_t *) __TARN_NOTHROW;
int feholdexcept(fenv_t *) __TARN_NOTHROW;
int fesetenv(const fenv_t *) __TARN_NOTHROW;
int feupdateenv(const fenv_t *) __TARN_NOTHROW;
int __flt_rounds(void) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
