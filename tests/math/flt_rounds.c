/* FLT_ROUNDS follows the current rounding direction. */
#include <fenv.h>
#include <float.h>
#include "check.h"

int main(void) {
  /* The FE_ constants differ between platforms, so each is paired with the number FLT_ROUNDS must
     report; after FE_DOWNWARD, for example, it must read 3. */
  static const struct { int mode, rounds; } cases[] = {
    {FE_TONEAREST, 1}, {FE_DOWNWARD, 3}, {FE_UPWARD, 2}, {FE_TOWARDZERO, 0}};
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    CHECK_INT(fesetround(cases[i].mode), 0);
    CHECK_INT(FLT_ROUNDS, cases[i].rounds);
  }
  fesetround(FE_TONEAREST);
  return check_finish();
}
