// Error routines: each computes its result at run time so that the
// processor raises the flag the standard asks for (and rounds correctly in
// the current rounding mode).
#include "math/common.h"

namespace tarn::math {

double math_divzero(uint32_t sign) {
  double y = opaque(sign ? -1.0 : 1.0) / 0.0;
  return y;
}

double math_invalid(double x) {
  return (x - x) / (x - x);
}

static double xflow(uint32_t sign, double y) {
  volatile double t = opaque(sign ? -y : y) * y;
  return t;
}

double math_oflow(uint32_t sign) { return xflow(sign, 0x1p769); }
double math_uflow(uint32_t sign) { return xflow(sign, 0x1p-767); }
double math_may_uflow(uint32_t sign) { return xflow(sign, 0x1.8p-538); }

float math_divzerof(uint32_t sign) {
  float y = opaque(sign ? -1.0f : 1.0f) / 0.0f;
  return y;
}

float math_invalidf(float x) {
  float y = (x - x) / (x - x);
  return y;
}

static float xflowf(uint32_t sign, float y) {
  volatile float t = opaque(sign ? -y : y) * y;
  return t;
}

float math_oflowf(uint32_t sign) { return xflowf(sign, 0x1p97f); }
float math_uflowf(uint32_t sign) { return xflowf(sign, 0x1p-95f); }
float math_may_uflowf(uint32_t sign) { return xflowf(sign, 0x1.4p-75f); }

long double math_invalidl(long double x) {
  long double y = (x - x) / (x - x);
  return y;
}

}  // namespace tarn::math
