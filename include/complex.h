#ifndef _COMPLEX_H
#define _COMPLEX_H

#include <features.h>

#if !defined(__cplusplus)
/* Left out for C++, where a macro named complex would clash with std::complex. */
# define complex _Complex
/* An imaginary float constant, so multiplying by it doesn't widen a float expression;
   __extension__ silences the pedantic warning about the suffix. */
# define _Complex_I (__extension__ 1.0iF)
# define I _Complex_I
# if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L || defined(__GNUC__)
#  define CMPLX(x, y) __builtin_complex((double)(x), (double)(y))
#  define CMPLXF(x, y) __builtin_complex((float)(x), (float)(y))
#  define CMPLXL(x, y) __builtin_complex((long double)(x), (long double)(y))
# endif
#endif

/* The __complex__ spelling is accepted by GNU compilers in C++ too, where the complex macro above
   is not defined. */
#define __TARN_CD __complex__ double
#define __TARN_CF __complex__ float
#define __TARN_CL __complex__ long double

__TARN_BEGIN_DECLS

__TARN_CD cacos(__TARN_CD) __TARN_NOTHROW;
__TARN_CF cacosf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL cacosl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD casin(__TARN_CD) __TARN_NOTHROW;
__TARN_CF casinf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL casinl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD catan(__TARN_CD) __TARN_NOTHROW;
__TARN_CF catanf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL catanl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD cacosh(__TARN_CD) __TARN_NOTHROW;
__TARN_CF cacoshf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL cacoshl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD casinh(__TARN_CD) __TARN_NOTHROW;
__TARN_CF casinhf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL casinhl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD catanh(__TARN_CD) __TARN_NOTHROW;
__TARN_CF catanhf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL catanhl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD ccos(__TARN_CD) __TARN_NOTHROW;
__TARN_CF ccosf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL ccosl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD csin(__TARN_CD) __TARN_NOTHROW;
__TARN_CF csinf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL csinl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD ctan(__TARN_CD) __TARN_NOTHROW;
__TARN_CF ctanf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL ctanl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD ccosh(__TARN_CD) __TARN_NOTHROW;
__TARN_CF ccoshf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL ccoshl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD csinh(__TARN_CD) __TARN_NOTHROW;
__TARN_CF csinhf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL csinhl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD ctanh(__TARN_CD) __TARN_NOTHROW;
__TARN_CF ctanhf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL ctanhl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD cexp(__TARN_CD) __TARN_NOTHROW;
__TARN_CF cexpf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL cexpl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD clog(__TARN_CD) __TARN_NOTHROW;
__TARN_CF clogf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL clogl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD csqrt(__TARN_CD) __TARN_NOTHROW;
__TARN_CF csqrtf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL csqrtl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD conj(__TARN_CD) __TARN_NOTHROW;
__TARN_CF conjf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL conjl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD cproj(__TARN_CD) __TARN_NOTHROW;
__TARN_CF cprojf(__TARN_CF) __TARN_NOTHROW;
__TARN_CL cprojl(__TARN_CL) __TARN_NOTHROW;
__TARN_CD cpow(__TARN_CD, __TARN_CD) __TARN_NOTHROW;
__TARN_CF cpowf(__TARN_CF, __TARN_CF) __TARN_NOTHROW;
__TARN_CL cpowl(__TARN_CL, __TARN_CL) __TARN_NOTHROW;
double cabs(__TARN_CD) __TARN_NOTHROW;
float cabsf(__TARN_CF) __TARN_NOTHROW;
long double cabsl(__TARN_CL) __TARN_NOTHROW;
double carg(__TARN_CD) __TARN_NOTHROW;
float cargf(__TARN_CF) __TARN_NOTHROW;
long double cargl(__TARN_CL) __TARN_NOTHROW;
double cimag(__TARN_CD) __TARN_NOTHROW;
float cimagf(__TARN_CF) __TARN_NOTHROW;
long double cimagl(__TARN_CL) __TARN_NOTHROW;
double creal(__TARN_CD) __TARN_NOTHROW;
float crealf(__TARN_CF) __TARN_NOTHROW;
long double creall(__TARN_CL) __TARN_NOTHROW;

/* The part macros must come after the prototypes: defined earlier, creal(z) would expand inside
   its own declaration. Being function-like, they leave a plain creal, as in &creal, naming the
   real function. */
__TARN_END_DECLS

#if !defined(__cplusplus) && defined(__GNUC__)
# define creal(z) ((double)__real__(z))
# define cimag(z) ((double)__imag__(z))
# define crealf(z) ((float)__real__(z))
# define cimagf(z) ((float)__imag__(z))
# define creall(z) ((long double)__real__(z))
# define cimagl(z) ((long double)__imag__(z))
#endif

#undef __TARN_CD
#undef __TARN_CF
#undef __TARN_CL

#endif
