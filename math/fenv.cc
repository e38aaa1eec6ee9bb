// The floating-point environment: the x87 and SSE units together.  Flags
// are the union of the x87 status word and MXCSR; the rounding direction
// is kept the same in both.
#include <fenv.h>

#include "math/fenv_impl.h"

using namespace tarn::math;

namespace {

struct x87_env {
  uint16_t control, pad1, status, pad2, tags, pad3;
  uint32_t eip;
  uint16_t cs, opcode;
  uint32_t data_offset;
  uint16_t data_selector, pad5;
};
static_assert(sizeof(x87_env) == 28);
static_assert(sizeof(fenv_t) == 32);
static_assert(__builtin_offsetof(fenv_t, __mxcsr) == 28);

}  // namespace

extern "C" int feclearexcept(int mask) {
  mask &= FE_ALL_EXCEPT;
  uint16_t sw = read_x87_status();
  if (sw & mask) {
    // FNCLEX clears every x87 flag: keep the others by moving them to MXCSR.
    uint32_t keep = sw & FE_ALL_EXCEPT & ~mask;
    __asm__ volatile("fnclex");
    write_mxcsr(read_mxcsr() | keep);
  }
  write_mxcsr(read_mxcsr() & ~(uint32_t)mask);
  return 0;
}

extern "C" int feraiseexcept(int mask) {
  write_mxcsr(read_mxcsr() | (uint32_t)(mask & FE_ALL_EXCEPT));
  return 0;
}

extern "C" int fetestexcept(int mask) {
  return (int)((read_mxcsr() | read_x87_status()) & (uint32_t)mask & FE_ALL_EXCEPT);
}

extern "C" int fegetround(void) { return (int)((read_mxcsr() >> 3) & 0xc00); }

extern "C" int fesetround(int r) {
  if ((unsigned)r & ~0xc00u) return -1;
  write_x87_control((uint16_t)((read_x87_control() & ~0xc00) | r));
  write_mxcsr((read_mxcsr() & ~0x6000u) | ((uint32_t)r << 3));
  return 0;
}

extern "C" int fegetenv(fenv_t *env) {
  __asm__ volatile("fnstenv %0" : "=m"(*env));
  // FNSTENV masks every x87 exception; put the control word back.
  __asm__ volatile("fldcw %0" : : "m"(env->__control_word));
  env->__mxcsr = read_mxcsr();
  return 0;
}

extern "C" int fesetenv(const fenv_t *env) {
  if (env == FE_DFL_ENV) {
    fenv_t d;
    __asm__ volatile("fnstenv %0" : "=m"(d));
    d.__control_word = 0x37f;
    d.__status_word = 0;
    d.__tags = 0xffff;
    __asm__ volatile("fldenv %0" : : "m"(d));
    write_mxcsr(0x1f80);
    return 0;
  }
  __asm__ volatile("fldenv %0" : : "m"(*env));
  write_mxcsr(env->__mxcsr);
  return 0;
}

extern "C" int feholdexcept(fenv_t *env) {
  fegetenv(env);
  feclearexcept(FE_ALL_EXCEPT);
  return 0;
}

extern "C" int feupdateenv(const fenv_t *env) {
  int raised = fetestexcept(FE_ALL_EXCEPT);
  fesetenv(env);
  feraiseexcept(raised);
  return 0;
}

extern "C" int fegetexceptflag(fexcept_t *p, int mask) {
  *p = (fexcept_t)fetestexcept(mask);
  return 0;
}

extern "C" int fesetexceptflag(const fexcept_t *p, int mask) {
  mask &= FE_ALL_EXCEPT;
  feclearexcept(mask & ~*p);
  feraiseexcept(mask & *p);
  return 0;
}

extern "C" int __flt_rounds(void) {
  switch (fegetround()) {
  case FE_TONEAREST: return 1;
  case FE_TOWARDZERO: return 0;
  case FE_UPWARD: return 2;
  case FE_DOWNWARD: return 3;
  default: return -1;
  }
}
