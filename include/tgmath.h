/*
 * Turns the math function names into macros that choose a function by argument type. Each public
 * macro passes its base name to one of three selectors: R for real-only functions, RC for those
 * with a complex twin, C for functions of complex numbers. The selectors exist in two forms, one
 * on the GCC builtin and one on _Generic. In C++ only the two includes take effect.
 */
#ifndef _TGMATH_H
#define _TGMATH_H

/* Type-generic macros: the argument types pick the float, double, long
 * double or complex function as the C standard's rules say. */
#include <math.h>
#include <complex.h>

#if !defined(__cplusplus)

#if defined(__GNUC__) && (__GNUC__ >= 8) && !defined(__clang__)
/* The f and l suffixes are pasted on to name the three precisions. The builtin weighs all the
   generic arguments: atan2(1.0f, 2.0) calls atan2, as double outranks float. Integers count as
   double. */
# define __TARN_TG_R(fn, ...) __builtin_tgmath(fn##f, fn, fn##l, __VA_ARGS__)
/* The complex names come from a c prefix, so sqrt reaches csqrt. The type decides and not the
   value: sqrt(-1.0) stays real and gives a NaN, while a double complex argument calls csqrt. */
# define __TARN_TG_RC(fn, ...) __builtin_tgmath(fn##f, fn, fn##l, c##fn##f, c##fn, c##fn##l, __VA_ARGS__)
# define __TARN_TG_C(fn, ...) __builtin_tgmath(fn##f, fn, fn##l, __VA_ARGS__)
#else
/* _Generic doesn't evaluate its controlling expression, so x is evaluated once although it appears
   twice. An integer x matches no listed type and takes the default, the double function. */
# define __TARN_TG_R(fn, x, ...) _Generic((x), float: fn##f, long double: fn##l, default: fn)(x, ##__VA_ARGS__)
# define __TARN_TG_RC(fn, x, ...) _Generic((x), float: fn##f, long double: fn##l, \
    float _Complex: c##fn##f, long double _Complex: c##fn##l, double _Complex: c##fn, default: fn)(x, ##__VA_ARGS__)
/* Real types are listed beside the complex ones, so creal(1.0f) calls crealf and the argument is
   converted to complex. */
# define __TARN_TG_C(fn, x) _Generic((x), float _Complex: fn##f, long double _Complex: fn##l, \
    float: fn##f, long double: fn##l, default: fn)(x)
#endif

#undef acos
/* The name isn't expanded again inside the selector, because a function-like macro needs a
   following parenthesis. The #undef ahead of each definition clears a macro the included headers
   may have made. */
#define acos(x) __TARN_TG_RC(acos, x)
#undef asin
#define asin(x) __TARN_TG_RC(asin, x)
#undef atan
#define atan(x) __TARN_TG_RC(atan, x)
#undef acosh
#define acosh(x) __TARN_TG_RC(acosh, x)
#undef asinh
#define asinh(x) __TARN_TG_RC(asinh, x)
#undef atanh
#define atanh(x) __TARN_TG_RC(atanh, x)
#undef cos
#define cos(x) __TARN_TG_RC(cos, x)
#undef sin
#define sin(x) __TARN_TG_RC(sin, x)
#undef tan
#define tan(x) __TARN_TG_RC(tan, x)
#undef cosh
#define cosh(x) __TARN_TG_RC(cosh, x)
#undef sinh
#define sinh(x) __TARN_TG_RC(sinh, x)
#undef tanh
#define tanh(x) __TARN_TG_RC(tanh, x)
#undef exp
#define exp(x) __TARN_TG_RC(exp, x)
#undef log
#define log(x) __TARN_TG_RC(log, x)
#undef pow
#define pow(x, y) __TARN_TG_RC(pow, x, y)
#undef sqrt
#define sqrt(x) __TARN_TG_RC(sqrt, x)
#undef cbrt
#define cbrt(x) __TARN_TG_R(cbrt, x)
#undef ceil
#define ceil(x) __TARN_TG_R(ceil, x)
#undef erf
#define erf(x) __TARN_TG_R(erf, x)
#undef erfc
#define erfc(x) __TARN_TG_R(erfc, x)
#undef exp2
#define exp2(x) __TARN_TG_R(exp2, x)
#undef expm1
#define expm1(x) __TARN_TG_R(expm1, x)
#undef floor
#define floor(x) __TARN_TG_R(floor, x)
#undef ilogb
/* The result is an int for all three precisions; the type of x only picks the function. */
#define ilogb(x) __TARN_TG_R(ilogb, x)
#undef lgamma
#define lgamma(x) __TARN_TG_R(lgamma, x)
#undef llrint
#define llrint(x) __TARN_TG_R(llrint, x)
#undef llround
#define llround(x) __TARN_TG_R(llround, x)
#undef log10
#define log10(x) __TARN_TG_R(log10, x)
#undef log1p
#define log1p(x) __TARN_TG_R(log1p, x)
#undef log2
#define log2(x) __TARN_TG_R(log2, x)
#undef logb
#define logb(x) __TARN_TG_R(logb, x)
#undef lrint
#define lrint(x) __TARN_TG_R(lrint, x)
#undef lround
#define lround(x) __TARN_TG_R(lround, x)
#undef nearbyint
#define nearbyint(x) __TARN_TG_R(nearbyint, x)
#undef rint
#define rint(x) __TARN_TG_R(rint, x)
#undef round
#define round(x) __TARN_TG_R(round, x)
#undef tgamma
#define tgamma(x) __TARN_TG_R(tgamma, x)
#undef trunc
#define trunc(x) __TARN_TG_R(trunc, x)
#undef atan2
#define atan2(x, y) __TARN_TG_R(atan2, x, y)
#undef copysign
#define copysign(x, y) __TARN_TG_R(copysign, x, y)
#undef fdim
#define fdim(x, y) __TARN_TG_R(fdim, x, y)
#undef fmax
#define fmax(x, y) __TARN_TG_R(fmax, x, y)
#undef fmin
#define fmin(x, y) __TARN_TG_R(fmin, x, y)
#undef fmod
#define fmod(x, y) __TARN_TG_R(fmod, x, y)
#undef hypot
#define hypot(x, y) __TARN_TG_R(hypot, x, y)
#undef nextafter
#define nextafter(x, y) __TARN_TG_R(nextafter, x, y)
#undef remainder
#define remainder(x, y) __TARN_TG_R(remainder, x, y)
/* fabs of a complex argument is cabs. */
#undef fabs
#if defined(__GNUC__) && (__GNUC__ >= 8) && !defined(__clang__)
/* Spelled out because the c prefix would produce cfabs, while the complex twin is cabs. */
# define fabs(x) __builtin_tgmath(fabsf, fabs, fabsl, cabsf, cabs, cabsl, x)
#else
# define fabs(x) _Generic((x), float: fabsf, long double: fabsl, float _Complex: cabsf, \
    double _Complex: cabs, long double _Complex: cabsl, default: fabs)(x)
#endif
#undef fma
#define fma(x, y, z) __TARN_TG_R(fma, x, y, z)
#undef frexp
/* e is an int pointer in all three functions, so it has no part in the choice. */
#define frexp(x, e) __TARN_TG_R(frexp, x, e)
#undef ldexp
#define ldexp(x, e) __TARN_TG_R(ldexp, x, e)
#undef scalbn
#define scalbn(x, e) __TARN_TG_R(scalbn, x, e)
#undef scalbln
#define scalbln(x, e) __TARN_TG_R(scalbln, x, e)
#undef remquo
#define remquo(x, y, q) __TARN_TG_R(remquo, x, y, q)
#undef nexttoward
/* y is long double in all three functions; x alone decides. */
#define nexttoward(x, y) __TARN_TG_R(nexttoward, x, y)
#undef carg
#define carg(x) __TARN_TG_C(carg, x)
#undef cimag
#define cimag(x) __TARN_TG_C(cimag, x)
#undef conj
#define conj(x) __TARN_TG_C(conj, x)
#undef cproj
#define cproj(x) __TARN_TG_C(cproj, x)
#undef creal
#define creal(x) __TARN_TG_C(creal, x)

#endif

#endif
