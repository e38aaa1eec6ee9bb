// Constant tables of the mathematics library (generated files: see
// tools/math-gen-tables.c and docs/math.md for the rules).
#ifndef TARN_MATH_TABLES_H
#define TARN_MATH_TABLES_H

#include <stdint.h>

namespace tarn::math {

struct exp_entry {
  double tail;
  uint64_t bits;
};
struct log_entry {
  double invc, logc;
};
struct log_split {
  double chi, clo;
};
struct pow_log_entry {
  double invc, logc, logctail;
};

extern const exp_entry exp_table[128];
extern const uint64_t expf_table[32];
extern const log_entry log_table[128];
extern const log_split log_table2[128];
extern const log_entry log2_table[64];
extern const log_split log2_table2[64];
extern const pow_log_entry pow_log_table[128];
extern const log_entry logf_table[16];
extern const log_entry log2f_table[16];
extern const int32_t two_over_pi_table[690];

}  // namespace tarn::math

#endif
