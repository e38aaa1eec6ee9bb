// Argument reduction by multiples of pi/2 and the polynomial kernels of
// sin, cos and tan, shared by the three precisions.
#ifndef TARN_MATH_TRIG_H
#define TARN_MATH_TRIG_H

#include <stdint.h>

namespace tarn::math {

// x - n*pi/2 = y[0] + y[1] with |y| <= about pi/4; returns n.
int rem_pio2(double x, double *y);
// The multi-precision reduction: x[] holds nx 24-bit chunks of the input
// scaled by 2^-e0, prec the precision class (0: 24-bit, 1: 53-bit, 2:
// 64-bit, 3: 113-bit); returns n mod 8 and y[] the remainder.
int rem_pio2_large(const double *x, double *y, int e0, int nx, int prec);
int rem_pio2f(float x, double *y);
int rem_pio2l(long double x, long double *y);

double kernel_sin(double x, double y, int iy);
double kernel_cos(double x, double y);
double kernel_tan(double x, double y, int odd);
double kernel_sinf(double x);
double kernel_cosf(double x);
double kernel_tanf(double x, int odd);
long double kernel_sinl(long double x, long double y, int iy);
long double kernel_cosl(long double x, long double y);
long double kernel_tanl(long double x, long double y, int odd);

}  // namespace tarn::math

#endif
