/* ecvt, fcvt and gcvt: digits, decimal point position and sign, including
 * a rounding carry that adds an integer digit. */
#include <stdlib.h>

#include "check.h"

struct cvt { int fixed; double x; int n; const char *digits; int decpt, sign; };
static const struct cvt cases[] = {
  {0, 123.456, 5, "12346", 3, 0},
  {0, -9.999, 2, "10", 2, 1},
  {0, 0.0, 3, "000", 1, 0},
  {0, 1e-5, 1, "1", -4, 0},
  {0, 0.5, 16, "5000000000000000", 0, 0},
  {1, 9.96, 1, "100", 2, 0},   /* the carry: 10.0 to one decimal */
  {1, 0.0123, 3, "12", -1, 0},
  {1, -123.456, 2, "12346", 3, 1},
  {1, 5.0, 0, "5", 1, 0},
  {1, 0.001, 2, "000", 1, 0},  /* nothing but zeros at two decimals */
  {1, 1e20, 1, "1000000000000000000000", 21, 0},
};

int main(void) {
  for (unsigned i = 0; i < sizeof cases / sizeof *cases; i++) {
    const struct cvt *c = &cases[i];
    int decpt = -99, sign = -99;
    const char *r = c->fixed ? fcvt(c->x, c->n, &decpt, &sign) : ecvt(c->x, c->n, &decpt, &sign);
    CHECK_STR(r, c->digits);
    CHECK_INT(decpt, c->decpt);
    CHECK_INT(sign, c->sign);
  }
  char buf[64];
  CHECK_STR(gcvt(3.14159, 3, buf), "3.14");
  CHECK_STR(gcvt(1e-10, 2, buf), "1e-10");
  return check_finish();
}
