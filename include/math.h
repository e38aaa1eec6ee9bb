/*
 * Declares the C math library and supplies classification and comparison in the form each language
 * needs. C callers get type-generic macros, built on compiler builtins where available and
 * otherwise on a choice by argument size among the __ helpers; C++ callers get overloads and
 * templates. Most functions come in threes: no suffix for double, f for float, l for long double.
 * Bessel functions, BSD names, GNU additions and the constants appear only when the macros settled
 * by features.h ask for them.
 */
#ifndef _MATH_H
#define _MATH_H

#include <features.h>

/* Evaluation types: SSE arithmetic, so float and double evaluate in their
 * own type. */
typedef float float_t;
typedef double double_t;

/* The builtins are constants, so these work in static initializers and forming them raises no
   overflow flag. */
#define HUGE_VAL (__builtin_huge_val())
#define HUGE_VALF (__builtin_huge_valf())
#define HUGE_VALL (__builtin_huge_vall())
#define INFINITY (__builtin_inff())
/* Compares unequal to everything, itself included, so a result has to be tested with isnan and not
   with ==. */
#define NAN (__builtin_nanf(""))

/* The fpclassify builtin takes these in the order NaN, infinite, normal, subnormal, zero, that is
   0, 1, 4, 3, 2. Match the two lists by name, not by number. */
#define FP_NAN 0
#define FP_INFINITE 1
#define FP_ZERO 2
#define FP_SUBNORMAL 3
#define FP_NORMAL 4

/* Same value as FP_ILOGBNAN, -1 - 2147483647 = -2147483648, so an ilogb result alone cannot tell a
   zero argument from a NaN. */
#define FP_ILOGB0 (-1 - 0x7fffffff)
#define FP_ILOGBNAN (-1 - 0x7fffffff)

/* Errors are reported through the floating-point exception flags only;
 * errno is never written. */
#define MATH_ERRNO 1
#define MATH_ERREXCEPT 2
/* Has the MATH_ERREXCEPT bit only: math_errhandling & MATH_ERRNO is 2 & 1 = 0, which sends
   portable code to the exception flags. */
#define math_errhandling 2

__TARN_BEGIN_DECLS

int __fpclassify(double) __TARN_NOTHROW;
/* The size-based C macros reach these helpers by pasting a suffix onto the name, so fpclassify on
   a float calls __fpclassifyf. Renaming one means changing the macros as well. */
int __fpclassifyf(float) __TARN_NOTHROW;
int __fpclassifyl(long double) __TARN_NOTHROW;
/* Reads the sign itself, so it tells -0.0 from 0.0, which compare equal. */
int __signbit(double) __TARN_NOTHROW;
int __signbitf(float) __TARN_NOTHROW;
int __signbitl(long double) __TARN_NOTHROW;
int __isnan(double) __TARN_NOTHROW;
int __isnanf(float) __TARN_NOTHROW;
int __isnanl(long double) __TARN_NOTHROW;
int __isinf(double) __TARN_NOTHROW;
int __isinff(float) __TARN_NOTHROW;
int __isinfl(long double) __TARN_NOTHROW;
/* Zero for a NaN as well as for either infinity, so it is not simply the opposite of __isinf. */
int __finite(double) __TARN_NOTHROW;
int __finitef(float) __TARN_NOTHROW;
int __finitel(long double) __TARN_NOTHROW;

__TARN_END_DECLS

#if defined(__GNUC__) && !defined(__cplusplus)
# define fpclassify(x) __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, x)
# define isfinite(x) __builtin_isfinite(x)
# define isinf(x) __builtin_isinf_sign(x)
# define isnan(x) __builtin_isnan(x)
# define isnormal(x) __builtin_isnormal(x)
# define signbit(x) __builtin_signbit(x)
# define isgreater(x, y) __builtin_isgreater(x, y)
# define isgreaterequal(x, y) __builtin_isgreaterequal(x, y)
# define isless(x, y) __builtin_isless(x, y)
# define islessequal(x, y) __builtin_islessequal(x, y)
# define islessgreater(x, y) __builtin_islessgreater(x, y)
# define isunordered(x, y) __builtin_isunordered(x, y)
#elif !defined(__cplusplus)
# define __TARN_FPSEL(f, x) (sizeof(x) == sizeof(float) ? f##f(x) : sizeof(x) == sizeof(double) ? f(x) : f##l(x))
# define fpclassify(x) __TARN_FPSEL(__fpclassify, x)
# define isfinite(x) __TARN_FPSEL(__finite, x)
# define isinf(x) __TARN_FPSEL(__isinf, x)
# define isnan(x) __TARN_FPSEL(__isnan, x)
# define isnormal(x) (fpclassify(x) == FP_NORMAL)
# define signbit(x) __TARN_FPSEL(__signbit, x)
# define isunordered(x, y) (isnan(x) || isnan(y))
# define isgreater(x, y) (!isunordered(x, y) && (x) > (y))
# define isgreaterequal(x, y) (!isunordered(x, y) && (x) >= (y))
# define isless(x, y) (!isunordered(x, y) && (x) < (y))
# define islessequal(x, y) (!isunordered(x, y) && (x) <= (y))
# define islessgreater(x, y) (!isunordered(x, y) && ((x) < (y) || (x) > (y)))
#else
/* C++: the classification macros become overloaded inline functions. */
# undef fpclassify
# undef isfinite
# undef isinf
# undef isnan
# undef isnormal
# undef signbit
# undef isgreater
# undef isgreaterequal
# undef isless
# undef islessequal
# undef islessgreater
# undef isunordered
#endif

__TARN_BEGIN_DECLS

double acos(double) __TARN_NOTHROW;
/* Defined for arguments from -1 to 1; anything outside gives a NaN and the invalid flag. */
float acosf(float) __TARN_NOTHROW;
long double acosl(long double) __TARN_NOTHROW;
double acosh(double) __TARN_NOTHROW;
float acoshf(float) __TARN_NOTHROW;
long double acoshl(long double) __TARN_NOTHROW;
double asin(double) __TARN_NOTHROW;
float asinf(float) __TARN_NOTHROW;
long double asinl(long double) __TARN_NOTHROW;
double asinh(double) __TARN_NOTHROW;
float asinhf(float) __TARN_NOTHROW;
long double asinhl(long double) __TARN_NOTHROW;
double atan(double) __TARN_NOTHROW;
float atanf(float) __TARN_NOTHROW;
long double atanl(long double) __TARN_NOTHROW;
/* Takes y before x and uses both signs to find the quadrant: atan2(1, -1) is 3 pi / 4, while
   atan(1 / -1.0) is -pi / 4. */
double atan2(double, double) __TARN_NOTHROW;
float atan2f(float, float) __TARN_NOTHROW;
long double atan2l(long double, long double) __TARN_NOTHROW;
double atanh(double) __TARN_NOTHROW;
float atanhf(float) __TARN_NOTHROW;
long double atanhl(long double) __TARN_NOTHROW;
double cbrt(double) __TARN_NOTHROW;
float cbrtf(float) __TARN_NOTHROW;
long double cbrtl(long double) __TARN_NOTHROW;
double ceil(double) __TARN_NOTHROW;
float ceilf(float) __TARN_NOTHROW;
long double ceill(long double) __TARN_NOTHROW;
/* Takes the sign even from a zero, so copysign(3, -0.0) is -3. */
double copysign(double, double) __TARN_NOTHROW;
float copysignf(float, float) __TARN_NOTHROW;
long double copysignl(long double, long double) __TARN_NOTHROW;
double cos(double) __TARN_NOTHROW;
float cosf(float) __TARN_NOTHROW;
long double cosl(long double) __TARN_NOTHROW;
double cosh(double) __TARN_NOTHROW;
float coshf(float) __TARN_NOTHROW;
long double coshl(long double) __TARN_NOTHROW;
double erf(double) __TARN_NOTHROW;
float erff(float) __TARN_NOTHROW;
long double erfl(long double) __TARN_NOTHROW;
/* Not replaceable by 1 - erf(x): for x = 10 erf rounds to 1 and the difference is 0, while the
   true value is about 2.1e-45. */
double erfc(double) __TARN_NOTHROW;
float erfcf(float) __TARN_NOTHROW;
long double erfcl(long double) __TARN_NOTHROW;
double exp(double) __TARN_NOTHROW;
float expf(float) __TARN_NOTHROW;
long double expl(long double) __TARN_NOTHROW;
double exp2(double) __TARN_NOTHROW;
float exp2f(float) __TARN_NOTHROW;
long double exp2l(long double) __TARN_NOTHROW;
/* Keeps the digits that exp(x) - 1 loses near zero: for x = 1e-20 exp(x) rounds to 1 and the
   difference is 0, while this gives 1e-20. */
double expm1(double) __TARN_NOTHROW;
float expm1f(float) __TARN_NOTHROW;
long double expm1l(long double) __TARN_NOTHROW;
double fabs(double) __TARN_NOTHROW;
float fabsf(float) __TARN_NOTHROW;
long double fabsl(long double) __TARN_NOTHROW;
/* The difference when positive, otherwise 0: fdim(5, 3) is 2 and fdim(3, 5) is 0, so it is not an
   absolute difference. */
double fdim(double, double) __TARN_NOTHROW;
float fdimf(float, float) __TARN_NOTHROW;
long double fdiml(long double, long double) __TARN_NOTHROW;
double floor(double) __TARN_NOTHROW;
float floorf(float) __TARN_NOTHROW;
long double floorl(long double) __TARN_NOTHROW;
/* Rounds once, after the exact product and sum. Writing x * y + z instead may round twice and
   change the last bits. */
double fma(double, double, double) __TARN_NOTHROW;
float fmaf(float, float, float) __TARN_NOTHROW;
long double fmal(long double, long double, long double) __TARN_NOTHROW;
/* With one NaN argument the other argument is returned, whereas x > y ? x : y would depend on the
   order of the two. */
double fmax(double, double) __TARN_NOTHROW;
float fmaxf(float, float) __TARN_NOTHROW;
long double fmaxl(long double, long double) __TARN_NOTHROW;
double fmin(double, double) __TARN_NOTHROW;
float fminf(float, float) __TARN_NOTHROW;
long double fminl(long double, long double) __TARN_NOTHROW;
/* Cuts the quotient toward zero, so the result has the sign of the first argument: fmod(-5, 3) is
   -2. */
double fmod(double, double) __TARN_NOTHROW;
float fmodf(float, float) __TARN_NOTHROW;
long double fmodl(long double, long double) __TARN_NOTHROW;
/* Returns a fraction from 0.5 up to but not including 1 and stores the exponent: 8 gives 0.5 and
   4. Zero gives 0 and 0. */
double frexp(double, int *) __TARN_NOTHROW;
float frexpf(float, int *) __TARN_NOTHROW;
long double frexpl(long double, int *) __TARN_NOTHROW;
/* Avoids overflow in the squares: for 3e200 and 4e200 the answer is 5e200, though each square is
   too large for a double. */
double hypot(double, double) __TARN_NOTHROW;
float hypotf(float, float) __TARN_NOTHROW;
long double hypotl(long double, long double) __TARN_NOTHROW;
/* Counts from a fraction in the range 1 to 2, so 8 gives 3 where frexp stores 4. */
int ilogb(double) __TARN_NOTHROW;
int ilogbf(float) __TARN_NOTHROW;
int ilogbl(long double) __TARN_NOTHROW;
double ldexp(double, int) __TARN_NOTHROW;
float ldexpf(float, int) __TARN_NOTHROW;
long double ldexpl(long double, int) __TARN_NOTHROW;
double lgamma(double) __TARN_NOTHROW;
float lgammaf(float) __TARN_NOTHROW;
long double lgammal(long double) __TARN_NOTHROW;
/* Follows the current rounding direction, unlike llround: by default 2.5 gives 2 here and 3 there. */
long long llrint(double) __TARN_NOTHROW;
long long llrintf(float) __TARN_NOTHROW;
long long llrintl(long double) __TARN_NOTHROW;
long long llround(double) __TARN_NOTHROW;
long long llroundf(float) __TARN_NOTHROW;
long long llroundl(long double) __TARN_NOTHROW;
double log(double) __TARN_NOTHROW;
float logf(float) __TARN_NOTHROW;
long double logl(long double) __TARN_NOTHROW;
double log10(double) __TARN_NOTHROW;
float log10f(float) __TARN_NOTHROW;
long double log10l(long double) __TARN_NOTHROW;
/* Takes the offset from 1, not the value itself, so that a tiny offset such as 1e-20 is not lost
   when 1 is added. */
double log1p(double) __TARN_NOTHROW;
float log1pf(float) __TARN_NOTHROW;
long double log1pl(long double) __TARN_NOTHROW;
double log2(double) __TARN_NOTHROW;
float log2f(float) __TARN_NOTHROW;
long double log2l(long double) __TARN_NOTHROW;
double logb(double) __TARN_NOTHROW;
float logbf(float) __TARN_NOTHROW;
long double logbl(long double) __TARN_NOTHROW;
long lrint(double) __TARN_NOTHROW;
long lrintf(float) __TARN_NOTHROW;
long lrintl(long double) __TARN_NOTHROW;
long lround(double) __TARN_NOTHROW;
long lroundf(float) __TARN_NOTHROW;
long lroundl(long double) __TARN_NOTHROW;
/* Both parts keep the sign of the argument: -3.25 returns -0.25 and stores -3. */
double modf(double, double *) __TARN_NOTHROW;
float modff(float, float *) __TARN_NOTHROW;
long double modfl(long double, long double *) __TARN_NOTHROW;
/* The string is a tag for the NaN's payload, not a number to be parsed. */
double nan(const char *) __TARN_NOTHROW;
float nanf(const char *) __TARN_NOTHROW;
long double nanl(const char *) __TARN_NOTHROW;
/* Rounds as rint does but does not raise the inexact flag. */
double nearbyint(double) __TARN_NOTHROW;
float nearbyintf(float) __TARN_NOTHROW;
long double nearbyintl(long double) __TARN_NOTHROW;
/* Moves one representable step toward the second argument: nextafter(1, 2) is 1 + 2^-52. Equal
   arguments give no step. */
double nextafter(double, double) __TARN_NOTHROW;
float nextafterf(float, float) __TARN_NOTHROW;
long double nextafterl(long double, long double) __TARN_NOTHROW;
/* The target is long double in all three forms, so a direction too fine for float or double is not
   rounded away. */
double nexttoward(double, long double) __TARN_NOTHROW;
float nexttowardf(float, long double) __TARN_NOTHROW;
long double nexttowardl(long double, long double) __TARN_NOTHROW;
double pow(double, double) __TARN_NOTHROW;
float powf(float, float) __TARN_NOTHROW;
long double powl(long double, long double) __TARN_NOTHROW;
/* Uses the nearest whole quotient, with ties to even, so the result can be negative for positive
   arguments: remainder(5, 3) is 5 - 2 * 3 = -1, while fmod gives 2. */
double remainder(double, double) __TARN_NOTHROW;
float remainderf(float, float) __TARN_NOTHROW;
long double remainderl(long double, long double) __TARN_NOTHROW;
/* Also stores the low bits of the quotient with its sign, enough to tell which octant a reduced
   angle came from, but not the full quotient. */
double remquo(double, double, int *) __TARN_NOTHROW;
float remquof(float, float, int *) __TARN_NOTHROW;
long double remquol(long double, long double, int *) __TARN_NOTHROW;
double rint(double) __TARN_NOTHROW;
float rintf(float) __TARN_NOTHROW;
long double rintl(long double) __TARN_NOTHROW;
/* Halfway cases go away from zero whatever the rounding direction: 2.5 gives 3 and -2.5 gives -3. */
double round(double) __TARN_NOTHROW;
float roundf(float) __TARN_NOTHROW;
long double roundl(long double) __TARN_NOTHROW;
double scalbln(double, long) __TARN_NOTHROW;
float scalblnf(float, long) __TARN_NOTHROW;
long double scalblnl(long double, long) __TARN_NOTHROW;
/* Multiplies by a power of two, so scalbn(3, 4) is 3 * 16 = 48; scalbln differs in taking a long
   exponent. */
double scalbn(double, int) __TARN_NOTHROW;
float scalbnf(float, int) __TARN_NOTHROW;
long double scalbnl(long double, int) __TARN_NOTHROW;
double sin(double) __TARN_NOTHROW;
float sinf(float) __TARN_NOTHROW;
long double sinl(long double) __TARN_NOTHROW;
double sinh(double) __TARN_NOTHROW;
float sinhf(float) __TARN_NOTHROW;
long double sinhl(long double) __TARN_NOTHROW;
double sqrt(double) __TARN_NOTHROW;
float sqrtf(float) __TARN_NOTHROW;
long double sqrtl(long double) __TARN_NOTHROW;
double tan(double) __TARN_NOTHROW;
float tanf(float) __TARN_NOTHROW;
long double tanl(long double) __TARN_NOTHROW;
double tanh(double) __TARN_NOTHROW;
float tanhf(float) __TARN_NOTHROW;
long double tanhl(long double) __TARN_NOTHROW;
double tgamma(double) __TARN_NOTHROW;
float tgammaf(float) __TARN_NOTHROW;
long double tgammal(long double) __TARN_NOTHROW;
/* Drops the fraction toward zero: -2.7 gives -2, where floor gives -3. */
double trunc(double) __TARN_NOTHROW;
float truncf(float) __TARN_NOTHROW;
long double truncl(long double) __TARN_NOTHROW;

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
double j0(double) __TARN_NOTHROW;
double j1(double) __TARN_NOTHROW;
double jn(int, double) __TARN_NOTHROW;
double y0(double) __TARN_NOTHROW;
double y1(double) __TARN_NOTHROW;
double yn(int, double) __TARN_NOTHROW;
/* Holds the sign of the gamma function after lgamma, which returns only the logarithm of its
   magnitude. Read it before the next such call overwrites it. */
extern int signgam;
#endif

#if defined(_BSD_SOURCE) || defined(_GNU_SOURCE)
/* The float forms need the BSD or GNU macros; defining _XOPEN_SOURCE alone exposes just the double
   ones above. */
float j0f(float) __TARN_NOTHROW;
float j1f(float) __TARN_NOTHROW;
float jnf(int, float) __TARN_NOTHROW;
float y0f(float) __TARN_NOTHROW;
float y1f(float) __TARN_NOTHROW;
float ynf(int, float) __TARN_NOTHROW;
double drem(double, double) __TARN_NOTHROW;
float dremf(float, float) __TARN_NOTHROW;
int finite(double) __TARN_NOTHROW;
int finitef(float) __TARN_NOTHROW;
int finitel(long double) __TARN_NOTHROW;
/* Only suffixed names are declared here, because in C the function-like macros isinf and isnan
   would expand inside a prototype of the plain names. */
int isinff(float) __TARN_NOTHROW;
int isinfl(long double) __TARN_NOTHROW;
int isnanf(float) __TARN_NOTHROW;
int isnanl(long double) __TARN_NOTHROW;
double scalb(double, double) __TARN_NOTHROW;
float scalbf(float, float) __TARN_NOTHROW;
double significand(double) __TARN_NOTHROW;
float significandf(float) __TARN_NOTHROW;
double gamma(double) __TARN_NOTHROW;
float gammaf(float) __TARN_NOTHROW;
/* Stores the sign through the pointer instead of in signgam, so that callers in different threads
   do not overwrite each other's. */
double lgamma_r(double, int *) __TARN_NOTHROW;
float lgammaf_r(float, int *) __TARN_NOTHROW;
long double lgammal_r(long double, int *) __TARN_NOTHROW;
#endif

#if defined(_GNU_SOURCE)
/* The sine goes through the first pointer and the cosine through the second. */
void sincos(double, double *, double *) __TARN_NOTHROW;
void sincosf(float, float *, float *) __TARN_NOTHROW;
void sincosl(long double, long double *, long double *) __TARN_NOTHROW;
double exp10(double) __TARN_NOTHROW;
float exp10f(float) __TARN_NOTHROW;
long double exp10l(long double) __TARN_NOTHROW;
double pow10(double) __TARN_NOTHROW;
float pow10f(float) __TARN_NOTHROW;
long double pow10l(long double) __TARN_NOTHROW;
#endif

/* Sits outside the feature guards, which its reserved name allows without intruding on a program's
   own names. */
long double __lgammal_r(long double, int *) __TARN_NOTHROW;

__TARN_END_DECLS

#if defined(__cplusplus) && !defined(__TARN_LIBRARY_BUILD)
extern "C++" {
/* These definitions rely on the macros being undefined above, since a macro of the same name would
   rewrite them. The extern "C++" wrapper keeps overloading legal even when the header is included
   inside an extern "C" block. */
inline int fpclassify(float __x) { return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, __x); }
inline int fpclassify(double __x) { return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, __x); }
inline int fpclassify(long double __x) { return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, __x); }
inline bool isfinite(float __x) { return __builtin_isfinite(__x); }
inline bool isfinite(double __x) { return __builtin_isfinite(__x); }
inline bool isfinite(long double __x) { return __builtin_isfinite(__x); }
/* Returns bool, so the sign that the compiler-based C macro reports is not available here; use
   signbit to tell the infinities apart. */
inline bool isinf(float __x) { return __builtin_isinf(__x); }
inline bool isinf(double __x) { return __builtin_isinf(__x); }
inline bool isinf(long double __x) { return __builtin_isinf(__x); }
inline bool isnan(float __x) { return __builtin_isnan(__x); }
inline bool isnan(double __x) { return __builtin_isnan(__x); }
inline bool isnan(long double __x) { return __builtin_isnan(__x); }
inline bool isnormal(float __x) { return __builtin_isnormal(__x); }
inline bool isnormal(double __x) { return __builtin_isnormal(__x); }
inline bool isnormal(long double __x) { return __builtin_isnormal(__x); }
inline bool signbit(float __x) { return __builtin_signbit(__x); }
inline bool signbit(double __x) { return __builtin_signbit(__x); }
inline bool signbit(long double __x) { return __builtin_signbit(__x); }
/* Two type parameters allow mixed arguments such as float and double. With a NaN the comparison
   builtins give false without raising the invalid flag that a plain > would. */
template <class __T, class __U> inline bool isgreater(__T __x, __U __y) { return __builtin_isgreater(__x, __y); }
template <class __T, class __U> inline bool isgreaterequal(__T __x, __U __y) { return __builtin_isgreaterequal(__x, __y); }
template <class __T, class __U> inline bool isless(__T __x, __U __y) { return __builtin_isless(__x, __y); }
template <class __T, class __U> inline bool islessequal(__T __x, __U __y) { return __builtin_islessequal(__x, __y); }
template <class __T, class __U> inline bool islessgreater(__T __x, __U __y) { return __builtin_islessgreater(__x, __y); }
/* True when either argument is a NaN, the one case in which the other five comparisons are all
   false. */
template <class __T, class __U> inline bool isunordered(__T __x, __U __y) { return __builtin_isunordered(__x, __y); }
}
#endif

#if defined(_XOPEN_SOURCE) || defined(_BSD_SOURCE)
#define M_E 2.7182818284590452354
#define M_LOG2E 1.4426950408889634074
#define M_LOG10E 0.43429448190325182765
#define M_LN2 0.69314718055994530942
#define M_LN10 2.30258509299404568402
#define M_PI 3.14159265358979323846
/* The names are easy to confuse: M_PI_2 is pi / 2, about 1.57, while M_2_PI is 2 / pi, about 0.64. */
#define M_PI_2 1.57079632679489661923
#define M_PI_4 0.78539816339744830962
#define M_1_PI 0.31830988618379067154
#define M_2_PI 0.63661977236758134308
#define M_2_SQRTPI 1.12837916709551257390
#define M_SQRT2 1.41421356237309504880
#define M_SQRT1_2 0.70710678118654752440
/* The largest finite float; the F suffix keeps the constant from widening an expression to double. */
#define MAXFLOAT 3.40282346638528859812e+38F
#endif

#if defined(_GNU_SOURCE)
/* The L suffix matters as much as the extra digits: without it each literal would be rounded to
   double before use. */
#define M_El 2.718281828459045235360287471352662498L
#define M_LOG2El 1.442695040888963407359924681001892137L
#define M_LOG10El 0.434294481903251827651128918916605082L
#define M_LN2l 0.693147180559945309417232121458176568L
#define M_LN10l 2.302585092994045684017991454684364208L
#define M_PIl 3.141592653589793238462643383279502884L
#define M_PI_2l 1.570796326794896619231321691639751442L
#define M_PI_4l 0.785398163397448309615660845819875721L
#define M_1_PIl 0.318309886183790671537767526745028724L
#define M_2_PIl 0.636619772367581343075535053490057448L
#define M_2_SQRTPIl 1.128379167095512573896158903121545172L
#define M_SQRT2l 1.414213562373095048801688724209698079L
#define M_SQRT1_2l 0.707106781186547524400844362104849039L
#endif

#endif
