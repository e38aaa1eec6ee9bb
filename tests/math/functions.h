/* The real functions measured by the accuracy test: precision (F, D, L),
 * base name, argument kind and the accuracy bar.
 *   kinds: X (x), XY (x, y), XYZ (x, y, z), NX (int n, x)
 *   bars:  EXACT (0 ulp), ONE (at most 1 ulp), HOST (no worse than the
 *          host C library on the same inputs) */
#define MATH_FUNCTIONS(P) \
  P(D, exp, X, ONE) P(F, exp, X, ONE) P(L, exp, X, HOST) \
  P(D, exp2, X, ONE) P(F, exp2, X, ONE) P(L, exp2, X, HOST) \
  P(D, exp10, X, HOST) P(F, exp10, X, HOST) P(L, exp10, X, HOST) \
  P(D, expm1, X, ONE) P(F, expm1, X, ONE) P(L, expm1, X, HOST) \
  P(D, log, X, ONE) P(F, log, X, ONE) P(L, log, X, HOST) \
  P(D, log2, X, ONE) P(F, log2, X, ONE) P(L, log2, X, HOST) \
  P(D, log10, X, HOST) P(F, log10, X, HOST) P(L, log10, X, HOST) \
  P(D, log1p, X, ONE) P(F, log1p, X, ONE) P(L, log1p, X, HOST) \
  P(D, pow, XY, ONE) P(F, pow, XY, ONE) P(L, pow, XY, HOST) \
  P(D, sin, X, ONE) P(F, sin, X, ONE) P(L, sin, X, HOST) \
  P(D, cos, X, ONE) P(F, cos, X, ONE) P(L, cos, X, HOST) \
  P(D, tan, X, ONE) P(F, tan, X, ONE) P(L, tan, X, HOST) \
  P(D, asin, X, ONE) P(F, asin, X, ONE) P(L, asin, X, HOST) \
  P(D, acos, X, ONE) P(F, acos, X, ONE) P(L, acos, X, HOST) \
  P(D, atan, X, ONE) P(F, atan, X, ONE) P(L, atan, X, HOST) \
  P(D, atan2, XY, ONE) P(F, atan2, XY, ONE) P(L, atan2, XY, HOST) \
  P(D, sinh, X, ONE) P(F, sinh, X, ONE) P(L, sinh, X, HOST) \
  P(D, cosh, X, ONE) P(F, cosh, X, ONE) P(L, cosh, X, HOST) \
  P(D, tanh, X, ONE) P(F, tanh, X, ONE) P(L, tanh, X, HOST) \
  P(D, asinh, X, HOST) P(F, asinh, X, HOST) P(L, asinh, X, HOST) \
  P(D, acosh, X, HOST) P(F, acosh, X, HOST) P(L, acosh, X, HOST) \
  P(D, atanh, X, HOST) P(F, atanh, X, HOST) P(L, atanh, X, HOST) \
  P(D, cbrt, X, ONE) P(F, cbrt, X, ONE) P(L, cbrt, X, HOST) \
  P(D, hypot, XY, ONE) P(F, hypot, XY, ONE) P(L, hypot, XY, HOST) \
  P(D, erf, X, HOST) P(F, erf, X, HOST) P(L, erf, X, HOST) \
  P(D, erfc, X, HOST) P(F, erfc, X, HOST) P(L, erfc, X, HOST) \
  P(D, lgamma, X, HOST) P(F, lgamma, X, HOST) P(L, lgamma, X, HOST) \
  P(D, tgamma, X, HOST) P(F, tgamma, X, HOST) P(L, tgamma, X, HOST) \
  P(D, j0, X, HOST) P(F, j0, X, HOST) P(D, j1, X, HOST) P(F, j1, X, HOST) \
  P(D, y0, X, HOST) P(F, y0, X, HOST) P(D, y1, X, HOST) P(F, y1, X, HOST) \
  P(D, jn, NX, HOST) P(F, jn, NX, HOST) P(D, yn, NX, HOST) P(F, yn, NX, HOST) \
  P(D, sqrt, X, EXACT) P(F, sqrt, X, EXACT) P(L, sqrt, X, EXACT) \
  P(D, fma, XYZ, EXACT) P(F, fma, XYZ, EXACT) P(L, fma, XYZ, EXACT) \
  P(D, fmod, XY, EXACT) P(F, fmod, XY, EXACT) P(L, fmod, XY, EXACT) \
  P(D, remainder, XY, EXACT) P(F, remainder, XY, EXACT) P(L, remainder, XY, EXACT) \
  P(D, rint, X, EXACT) P(F, rint, X, EXACT) P(L, rint, X, EXACT) \
  P(D, nearbyint, X, EXACT) P(F, nearbyint, X, EXACT) P(L, nearbyint, X, EXACT) \
  P(D, floor, X, EXACT) P(F, floor, X, EXACT) P(L, floor, X, EXACT) \
  P(D, ceil, X, EXACT) P(F, ceil, X, EXACT) P(L, ceil, X, EXACT) \
  P(D, trunc, X, EXACT) P(F, trunc, X, EXACT) P(L, trunc, X, EXACT) \
  P(D, round, X, EXACT) P(F, round, X, EXACT) P(L, round, X, EXACT)
