// Access to the x87 and SSE control and status registers.
#ifndef TARN_MATH_FENV_IMPL_H
#define TARN_MATH_FENV_IMPL_H

#include <fenv.h>
#include <stdint.h>

namespace tarn::math {

inline uint32_t read_mxcsr() {
  uint32_t m;
  __asm__ volatile("stmxcsr %0" : "=m"(m));
  return m;
}
// LDMXCSR faults if a reserved bit is set, so pass a value derived from read_mxcsr() or a known
// valid constant.
inline void write_mxcsr(uint32_t m) { __asm__ volatile("ldmxcsr %0" : : "m"(m)); }
// FNSTSW is the no-wait form: reading the flags does not first deliver a pending x87 exception.
inline uint16_t read_x87_status() {
  uint16_t s;
  __asm__ volatile("fnstsw %0" : "=a"(s));
  return s;
}
inline uint16_t read_x87_control() {
  uint16_t c;
  __asm__ volatile("fnstcw %0" : "=m"(c));
  return c;
}
inline void write_x87_control(uint16_t c) { __asm__ volatile("fldcw %0" : : "m"(c)); }

}  // namespace tarn::math

#endif
