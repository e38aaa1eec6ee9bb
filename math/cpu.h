// Run-time selection of the fused multiply-add code paths.
#ifndef TARN_MATH_CPU_H
#define TARN_MATH_CPU_H


namespace tarn::math {

// 1 if the processor and the kernel support FMA (with the AVX state), 0
// otherwise.
// Decided at the first call and cached (every thread computes the same
// value, so the race is benign).
extern int fma_state __attribute__((visibility("hidden")));  // -1 unknown, 0 absent, 1 present
int detect_fma() __attribute__((visibility("hidden")));

inline int have_fma() {
  int v = __atomic_load_n(&fma_state, __ATOMIC_RELAXED);
  if (__builtin_expect(v >= 0, 1)) return v;
  return detect_fma();
}

}  // namespace tarn::math

// Defines name(args) to run body<true> on FMA hardware, else body<false>.
#define TARN_FMA_DISPATCH(ret, name, params, args)                                   \
  __attribute__((target("fma"))) static ret name##_fma params { return name##_body<true> args; } \
  __attribute__((noinline)) static ret name##_plain params { return name##_body<false> args; } \
  extern "C" ret name params { return tarn::math::have_fma() ? name##_fma args : name##_plain args; }

#endif
