// The multi-precision reduction x mod pi/2 for huge arguments: the input,
// cut into 24-bit chunks, is multiplied by the chunks of 2/pi that matter
// for its exponent; the integer part modulo 8 gives the quadrant and the
// fraction, times pi/2, the remainder.
#include "math/common.h"
#include "math/tables.h"
#include "math/trig.h"

namespace tarn::math {
namespace {

constexpr int terms_for_precision[4] = {3, 4, 4, 6};

// pi/2 as eight doubles of 24 significant bits.
constexpr double pio2_chunks[8] = {
    0x1.921fb4p+0, 0x1.4442d0p-24, 0x1.846988p-48, 0x1.8cc516p-72,
    0x1.01b838p-96, 0x1.a25204p-120, 0x1.382228p-145, 0x1.9f31d0p-169,
};

constexpr int table_size = sizeof two_over_pi_table / sizeof two_over_pi_table[0];

inline double chunk(int j) { return j < 0 || j >= 690 ? 0.0 : (double)two_over_pi_table[j]; }

inline double scale2(double x, int e) {
  // x * 2^e for |e| within the normal range of the scale factor.
  while (e > 1000) { x *= 0x1p1000; e -= 1000; }
  while (e < -1000) { x *= 0x1p-1000; e += 1000; }
  return x * asdouble((uint64_t)(0x3ff + e) << 52);
}

}  // namespace

int rem_pio2_large(const double *x, double *y, int e0, int nx, int prec) {
  (void)table_size;
  int32_t iq[24];
  double f[24], fq[24], q[24];
  int jk = terms_for_precision[prec];
  int jp = jk;
  int jx = nx - 1;
  int jv = (e0 - 3) / 24;
  if (jv < 0) jv = 0;
  int q0 = e0 - 24 * (jv + 1);

  // f[0..jx+jk]: the chunks of 2/pi that meet the input's chunks.
  for (int i = 0, j = jv - jx; i <= jx + jk; i++, j++) f[i] = chunk(j);
  for (int i = 0; i <= jk; i++) {
    double fw = 0.0;
    for (int j = 0; j <= jx; j++) fw += x[j] * f[jx + i - j];
    q[i] = fw;
  }
  int jz = jk;
  int n, ih;
  double z;
  for (;;) {
    // Distil q[] into 24-bit chunks from the top.
    int i, j;
    for (i = 0, j = jz, z = q[jz]; j > 0; i++, j--) {
      double fw = (double)(int32_t)(0x1p-24 * z);
      iq[i] = (int32_t)(z - 0x1p24 * fw);
      z = q[j - 1] + fw;
    }
    // The integer part modulo 8.
    z = scale2(z, q0);
    z -= 8.0 * __builtin_floor(z * 0.125);
    n = (int32_t)z;
    z -= (double)n;
    ih = 0;
    if (q0 > 0) {
      int32_t t = iq[jz - 1] >> (24 - q0);
      n += t;
      iq[jz - 1] -= t << (24 - q0);
      ih = iq[jz - 1] >> (23 - q0);
    } else if (q0 == 0) {
      ih = iq[jz - 1] >> 23;
    } else if (z >= 0.5) {
      ih = 2;
    }
    if (ih > 0) {
      // The fraction is at least one half: take 1 - fraction.
      n += 1;
      int carry = 0;
      for (i = 0; i < jz; i++) {
        int32_t t = iq[i];
        if (carry == 0) {
          if (t != 0) {
            carry = 1;
            iq[i] = 0x1000000 - t;
          }
        } else {
          iq[i] = 0xffffff - t;
        }
      }
      if (q0 == 1) iq[jz - 1] &= 0x7fffff;
      else if (q0 == 2) iq[jz - 1] &= 0x3fffff;
      if (ih == 2) {
        z = 1.0 - z;
        if (carry != 0) z -= scale2(1.0, q0);
      }
    }
    // Catastrophic cancellation: more terms are needed.
    if (z == 0) {
      int any = 0;
      for (i = jz - 1; i >= jk; i--) any |= iq[i];
      if (any == 0) {
        int k = 1;
        while (k <= jk && iq[jk - k] == 0) k++;
        if (jz + k >= 23) break;
        for (i = jz + 1; i <= jz + k; i++) {
          f[jx + i] = chunk(jv + i);
          double fw = 0.0;
          for (j = 0; j <= jx; j++) fw += x[j] * f[jx + i - j];
          q[i] = fw;
        }
        jz += k;
        continue;
      }
    }
    break;
  }
  // Chop off the zero chunks at the bottom.
  if (z == 0.0) {
    jz -= 1;
    q0 -= 24;
    while (jz > 0 && iq[jz] == 0) {
      jz--;
      q0 -= 24;
    }
  } else {
    z = scale2(z, -q0);
    if (z >= 0x1p24) {
      double fw = (double)(int32_t)(0x1p-24 * z);
      iq[jz] = (int32_t)(z - 0x1p24 * fw);
      jz += 1;
      q0 += 24;
      iq[jz] = (int32_t)fw;
    } else {
      iq[jz] = (int32_t)z;
    }
  }
  // Chunks back to floating point, then times pi/2.
  double fw = scale2(1.0, q0);
  for (int i = jz; i >= 0; i--) {
    q[i] = fw * (double)iq[i];
    fw *= 0x1p-24;
  }
  for (int i = jz; i >= 0; i--) {
    fw = 0.0;
    for (int k = 0; k <= jp && k <= jz - i; k++) fw += pio2_chunks[k] * q[i + k];
    fq[jz - i] = fw;
  }
  switch (prec) {
  case 0:
    fw = 0.0;
    for (int i = jz; i >= 0; i--) fw += fq[i];
    y[0] = ih == 0 ? fw : -fw;
    break;
  case 1:
  case 2:
    fw = 0.0;
    for (int i = jz; i >= 0; i--) fw += fq[i];
    y[0] = ih == 0 ? fw : -fw;
    fw = fq[0] - fw;
    for (int i = 1; i <= jz; i++) fw += fq[i];
    y[1] = ih == 0 ? fw : -fw;
    break;
  default: {
    for (int i = jz; i > 0; i--) {
      fw = fq[i - 1] + fq[i];
      fq[i] += fq[i - 1] - fw;
      fq[i - 1] = fw;
    }
    for (int i = jz; i > 1; i--) {
      fw = fq[i - 1] + fq[i];
      fq[i] += fq[i - 1] - fw;
      fq[i - 1] = fw;
    }
    fw = 0.0;
    for (int i = jz; i >= 2; i--) fw += fq[i];
    if (ih == 0) {
      y[0] = fq[0];
      y[1] = fq[1];
      y[2] = fw;
    } else {
      y[0] = -fq[0];
      y[1] = -fq[1];
      y[2] = -fw;
    }
  }
  }
  return n & 7;
}

}  // namespace tarn::math
