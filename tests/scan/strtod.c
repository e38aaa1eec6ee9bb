/* The floating conversions on hard inputs, in all four rounding modes:
 * halfway cases of float, double and long double, the smallest
 * subnormals, the neighbours of the largest finite values and of the
 * overflow thresholds, long inputs, huge exponents, hexadecimal input with
 * and without exponent; then the syntax (infinities, NaNs, partial
 * numbers) with its end positions and errno.
 *
 * Expected bits per mode: {float, double, long double sign/exponent,
 * long double mantissa}, modes to nearest, downward, upward, toward zero;
 * then the end offset and errno of strtod to nearest. */
#include <errno.h>
#include <fenv.h>
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "check.h"

/* Converts a table of hard decimal and hexadecimal strings with strtof, strtod and strtold under
   four rounding modes and compares raw bits, then walks the same table again to nearest for
   strtod's end offset and errno. Long inputs built at run time and overflow or underflow under
   directed rounding follow, then a syntax table that also covers the wide-character conversion.
   The rounding mode and errno are state shared by these steps: a step that changes the mode has to
   put it back to nearest, and errno is cleared before a conversion whose errno is checked. */
struct bits { uint32_t f; uint64_t d; uint16_t le; uint64_t lm; };
/* The four entries of b are indexed by rounding mode, while end and err describe strtod to nearest
   alone. They say nothing of the other widths: "0x1p1023" has err 0 because it fits a double,
   although its float column is infinity, 0x7f800000. */
struct fcase { const char *s; struct bits b[4]; int end, err; };

/* Directed modes act on the signed value, so a sign swaps columns. For "0.1" the double is ...9999
   downward and ...999a upward; for "-0.1" it is ...999a downward and ...9999 upward, while toward
   zero gives ...9999 for both. A new row needs its bits worked out separately for each mode and
   each width. */
static const struct fcase cases[] = {
  {"9007199254740993", {{0x5a000000, 0x4340000000000000, 0x4034, 0x8000000000000400}, {0x5a000000, 0x4340000000000000, 0x4034, 0x8000000000000400}, {0x5a000001, 0x4340000000000001, 0x4034, 0x8000000000000400}, {0x5a000000, 0x4340000000000000, 0x4034, 0x8000000000000400}}, 16, 0},
  {"9007199254740995", {{0x5a000000, 0x4340000000000002, 0x4034, 0x8000000000000c00}, {0x5a000000, 0x4340000000000001, 0x4034, 0x8000000000000c00}, {0x5a000001, 0x4340000000000002, 0x4034, 0x8000000000000c00}, {0x5a000000, 0x4340000000000001, 0x4034, 0x8000000000000c00}}, 16, 0},
  {"9007199254740993.0000000001", {{0x5a000000, 0x4340000000000001, 0x4034, 0x8000000000000400}, {0x5a000000, 0x4340000000000000, 0x4034, 0x8000000000000400}, {0x5a000001, 0x4340000000000001, 0x4034, 0x8000000000000401}, {0x5a000000, 0x4340000000000000, 0x4034, 0x8000000000000400}}, 27, 0},
  {"1.5", {{0x3fc00000, 0x3ff8000000000000, 0x3fff, 0xc000000000000000}, {0x3fc00000, 0x3ff8000000000000, 0x3fff, 0xc000000000000000}, {0x3fc00000, 0x3ff8000000000000, 0x3fff, 0xc000000000000000}, {0x3fc00000, 0x3ff8000000000000, 0x3fff, 0xc000000000000000}}, 3, 0},
  {"0.1", {{0x3dcccccd, 0x3fb999999999999a, 0x3ffb, 0xcccccccccccccccd}, {0x3dcccccc, 0x3fb9999999999999, 0x3ffb, 0xcccccccccccccccc}, {0x3dcccccd, 0x3fb999999999999a, 0x3ffb, 0xcccccccccccccccd}, {0x3dcccccc, 0x3fb9999999999999, 0x3ffb, 0xcccccccccccccccc}}, 3, 0},
  {"-0.1", {{0xbdcccccd, 0xbfb999999999999a, 0xbffb, 0xcccccccccccccccd}, {0xbdcccccd, 0xbfb999999999999a, 0xbffb, 0xcccccccccccccccd}, {0xbdcccccc, 0xbfb9999999999999, 0xbffb, 0xcccccccccccccccc}, {0xbdcccccc, 0xbfb9999999999999, 0xbffb, 0xcccccccccccccccc}}, 4, 0},
  {"1e23", {{0x65a96816, 0x44b52d02c7e14af6, 0x404b, 0xa968163f0a57b400}, {0x65a96816, 0x44b52d02c7e14af6, 0x404b, 0xa968163f0a57b400}, {0x65a96817, 0x44b52d02c7e14af7, 0x404b, 0xa968163f0a57b400}, {0x65a96816, 0x44b52d02c7e14af6, 0x404b, 0xa968163f0a57b400}}, 4, 0},
  {"8.589973e9", {{0x50000026, 0x42000004b0400000, 0x4020, 0x8000258200000000}, {0x50000025, 0x42000004b0400000, 0x4020, 0x8000258200000000}, {0x50000026, 0x42000004b0400000, 0x4020, 0x8000258200000000}, {0x50000025, 0x42000004b0400000, 0x4020, 0x8000258200000000}}, 10, 0},
  {"1e-400", {{0x00000000, 0x0000000000000000, 0x3ace, 0x95fe7e07c91efafa}, {0x00000000, 0x0000000000000000, 0x3ace, 0x95fe7e07c91efafa}, {0x00000001, 0x0000000000000001, 0x3ace, 0x95fe7e07c91efafb}, {0x00000000, 0x0000000000000000, 0x3ace, 0x95fe7e07c91efafa}}, 6, 34},
  {"1e400", {{0x7f800000, 0x7ff0000000000000, 0x452f, 0xda763fc8cb9ff9e6}, {0x7f7fffff, 0x7fefffffffffffff, 0x452f, 0xda763fc8cb9ff9e5}, {0x7f800000, 0x7ff0000000000000, 0x452f, 0xda763fc8cb9ff9e6}, {0x7f7fffff, 0x7fefffffffffffff, 0x452f, 0xda763fc8cb9ff9e5}}, 5, 34},
  {"-1e400", {{0xff800000, 0xfff0000000000000, 0xc52f, 0xda763fc8cb9ff9e6}, {0xff800000, 0xfff0000000000000, 0xc52f, 0xda763fc8cb9ff9e6}, {0xff7fffff, 0xffefffffffffffff, 0xc52f, 0xda763fc8cb9ff9e5}, {0xff7fffff, 0xffefffffffffffff, 0xc52f, 0xda763fc8cb9ff9e5}}, 6, 34},
  {"4.9e-324", {{0x00000000, 0x0000000000000001, 0x3bcc, 0xfde4b4fb194fced9}, {0x00000000, 0x0000000000000000, 0x3bcc, 0xfde4b4fb194fced8}, {0x00000001, 0x0000000000000001, 0x3bcc, 0xfde4b4fb194fced9}, {0x00000000, 0x0000000000000000, 0x3bcc, 0xfde4b4fb194fced8}}, 8, 34},
  {"2.4703282292062327e-324", {{0x00000000, 0x0000000000000000, 0x3bcb, 0xffffffffffffff64}, {0x00000000, 0x0000000000000000, 0x3bcb, 0xffffffffffffff64}, {0x00000001, 0x0000000000000001, 0x3bcb, 0xffffffffffffff65}, {0x00000000, 0x0000000000000000, 0x3bcb, 0xffffffffffffff64}}, 23, 34},
  {"2.4703282292062328e-324", {{0x00000000, 0x0000000000000001, 0x3bcc, 0x8000000000000127}, {0x00000000, 0x0000000000000000, 0x3bcc, 0x8000000000000127}, {0x00000001, 0x0000000000000001, 0x3bcc, 0x8000000000000128}, {0x00000000, 0x0000000000000000, 0x3bcc, 0x8000000000000127}}, 23, 34},
  {"1e-99999", {{0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}, {0x00000001, 0x0000000000000001, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}}, 8, 34},
  {"-1e-99999", {{0x80000000, 0x8000000000000000, 0x8000, 0x0000000000000000}, {0x80000001, 0x8000000000000001, 0x8000, 0x0000000000000001}, {0x80000000, 0x8000000000000000, 0x8000, 0x0000000000000000}, {0x80000000, 0x8000000000000000, 0x8000, 0x0000000000000000}}, 9, 34},
  {"1.7976931348623157e308", {{0x7f800000, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffff7ac}, {0x7f7fffff, 0x7feffffffffffffe, 0x43fe, 0xfffffffffffff7ac}, {0x7f800000, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffff7ad}, {0x7f7fffff, 0x7feffffffffffffe, 0x43fe, 0xfffffffffffff7ac}}, 22, 0},
  {"1.7976931348623158e308", {{0x7f800000, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbaf}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbae}, {0x7f800000, 0x7ff0000000000000, 0x43fe, 0xfffffffffffffbaf}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbae}}, 22, 0},
  {"1.797693134862315807e308", {{0x7f800000, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbf6}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbf6}, {0x7f800000, 0x7ff0000000000000, 0x43fe, 0xfffffffffffffbf7}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbf6}}, 24, 0},
  {"1.7976931348623159e308", {{0x7f800000, 0x7ff0000000000000, 0x43fe, 0xffffffffffffffb1}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xffffffffffffffb0}, {0x7f800000, 0x7ff0000000000000, 0x43fe, 0xffffffffffffffb1}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xffffffffffffffb0}}, 22, 34},
  {"2.2250738585072011e-308", {{0x00000000, 0x000fffffffffffff, 0x3c00, 0xfffffffffffff6d5}, {0x00000000, 0x000fffffffffffff, 0x3c00, 0xfffffffffffff6d5}, {0x00000001, 0x0010000000000000, 0x3c00, 0xfffffffffffff6d6}, {0x00000000, 0x000fffffffffffff, 0x3c00, 0xfffffffffffff6d5}}, 23, 34},
  {"2.2250738585072014e-308", {{0x00000000, 0x0010000000000000, 0x3c01, 0x8000000000000046}, {0x00000000, 0x0010000000000000, 0x3c01, 0x8000000000000046}, {0x00000001, 0x0010000000000001, 0x3c01, 0x8000000000000047}, {0x00000000, 0x0010000000000000, 0x3c01, 0x8000000000000046}}, 23, 0},
  {"4.4501477170144023e-308", {{0x00000000, 0x001fffffffffffff, 0x3c01, 0xfffffffffffff874}, {0x00000000, 0x001fffffffffffff, 0x3c01, 0xfffffffffffff873}, {0x00000001, 0x0020000000000000, 0x3c01, 0xfffffffffffff874}, {0x00000000, 0x001fffffffffffff, 0x3c01, 0xfffffffffffff873}}, 23, 0},
  {"3.4028234663852886e38", {{0x7f7fffff, 0x47efffffe0000000, 0x407e, 0xffffff000000000a}, {0x7f7fffff, 0x47efffffe0000000, 0x407e, 0xffffff000000000a}, {0x7f800000, 0x47efffffe0000001, 0x407e, 0xffffff000000000b}, {0x7f7fffff, 0x47efffffe0000000, 0x407e, 0xffffff000000000a}}, 21, 0},
  {"3.4028235677973366e38", {{0x7f7fffff, 0x47effffff0000000, 0x407e, 0xffffff7fffffffa7}, {0x7f7fffff, 0x47efffffefffffff, 0x407e, 0xffffff7fffffffa7}, {0x7f800000, 0x47effffff0000000, 0x407e, 0xffffff7fffffffa8}, {0x7f7fffff, 0x47efffffefffffff, 0x407e, 0xffffff7fffffffa7}}, 21, 0},
  {"3.4028235677973367e38", {{0x7f800000, 0x47effffff0000000, 0x407e, 0xffffff80000001c5}, {0x7f7fffff, 0x47effffff0000000, 0x407e, 0xffffff80000001c5}, {0x7f800000, 0x47effffff0000001, 0x407e, 0xffffff80000001c6}, {0x7f7fffff, 0x47effffff0000000, 0x407e, 0xffffff80000001c5}}, 21, 0},
  {"1.17549435e-38", {{0x00800000, 0x380fffffff9fdba8, 0x3f80, 0xfffffffcfedd426e}, {0x007fffff, 0x380fffffff9fdba8, 0x3f80, 0xfffffffcfedd426d}, {0x00800000, 0x380fffffff9fdba9, 0x3f80, 0xfffffffcfedd426e}, {0x007fffff, 0x380fffffff9fdba8, 0x3f80, 0xfffffffcfedd426d}}, 14, 0},
  {"1.4e-45", {{0x00000001, 0x369ff868bf4d956a, 0x3f69, 0xffc345fa6cab4c58}, {0x00000000, 0x369ff868bf4d9569, 0x3f69, 0xffc345fa6cab4c58}, {0x00000001, 0x369ff868bf4d956a, 0x3f69, 0xffc345fa6cab4c59}, {0x00000000, 0x369ff868bf4d9569, 0x3f69, 0xffc345fa6cab4c58}}, 7, 0},
  {"7e-46", {{0x00000000, 0x368ff868bf4d956a, 0x3f68, 0xffc345fa6cab4c58}, {0x00000000, 0x368ff868bf4d9569, 0x3f68, 0xffc345fa6cab4c58}, {0x00000001, 0x368ff868bf4d956a, 0x3f68, 0xffc345fa6cab4c59}, {0x00000000, 0x368ff868bf4d9569, 0x3f68, 0xffc345fa6cab4c58}}, 5, 0},
  {"7.1e-46", {{0x00000001, 0x369036aa2680f22c, 0x3f69, 0x81b551340791630f}, {0x00000000, 0x369036aa2680f22c, 0x3f69, 0x81b551340791630f}, {0x00000001, 0x369036aa2680f22d, 0x3f69, 0x81b5513407916310}, {0x00000000, 0x369036aa2680f22c, 0x3f69, 0x81b551340791630f}}, 7, 0},
  {"1.18973149535723176502e4932", {{0x7f800000, 0x7ff0000000000000, 0x7ffe, 0xffffffffffffffff}, {0x7f7fffff, 0x7fefffffffffffff, 0x7ffe, 0xfffffffffffffffe}, {0x7f800000, 0x7ff0000000000000, 0x7ffe, 0xffffffffffffffff}, {0x7f7fffff, 0x7fefffffffffffff, 0x7ffe, 0xfffffffffffffffe}}, 27, 34},
  {"1.18973149535723176508e4932", {{0x7f800000, 0x7ff0000000000000, 0x7fff, 0x8000000000000000}, {0x7f7fffff, 0x7fefffffffffffff, 0x7ffe, 0xffffffffffffffff}, {0x7f800000, 0x7ff0000000000000, 0x7fff, 0x8000000000000000}, {0x7f7fffff, 0x7fefffffffffffff, 0x7ffe, 0xffffffffffffffff}}, 27, 34},
  {"3.6451995318824746025e-4951", {{0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}, {0x00000001, 0x0000000000000001, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}}, 27, 34},
  {"1.8225997659412373012e-4951", {{0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}, {0x00000001, 0x0000000000000001, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}}, 27, 34},
  {"1.8225997659412373013e-4951", {{0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}, {0x00000001, 0x0000000000000001, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}}, 27, 34},
  {"0x1.8p1", {{0x40400000, 0x4008000000000000, 0x4000, 0xc000000000000000}, {0x40400000, 0x4008000000000000, 0x4000, 0xc000000000000000}, {0x40400000, 0x4008000000000000, 0x4000, 0xc000000000000000}, {0x40400000, 0x4008000000000000, 0x4000, 0xc000000000000000}}, 7, 0},
  {"0x.8", {{0x3f000000, 0x3fe0000000000000, 0x3ffe, 0x8000000000000000}, {0x3f000000, 0x3fe0000000000000, 0x3ffe, 0x8000000000000000}, {0x3f000000, 0x3fe0000000000000, 0x3ffe, 0x8000000000000000}, {0x3f000000, 0x3fe0000000000000, 0x3ffe, 0x8000000000000000}}, 4, 0},
  {"0x1p-1074", {{0x00000000, 0x0000000000000001, 0x3bcd, 0x8000000000000000}, {0x00000000, 0x0000000000000001, 0x3bcd, 0x8000000000000000}, {0x00000001, 0x0000000000000001, 0x3bcd, 0x8000000000000000}, {0x00000000, 0x0000000000000001, 0x3bcd, 0x8000000000000000}}, 9, 0},
  {"0x1p-1075", {{0x00000000, 0x0000000000000000, 0x3bcc, 0x8000000000000000}, {0x00000000, 0x0000000000000000, 0x3bcc, 0x8000000000000000}, {0x00000001, 0x0000000000000001, 0x3bcc, 0x8000000000000000}, {0x00000000, 0x0000000000000000, 0x3bcc, 0x8000000000000000}}, 9, 34},
  {"0x1.0000000000001p-1075", {{0x00000000, 0x0000000000000001, 0x3bcc, 0x8000000000000800}, {0x00000000, 0x0000000000000000, 0x3bcc, 0x8000000000000800}, {0x00000001, 0x0000000000000001, 0x3bcc, 0x8000000000000800}, {0x00000000, 0x0000000000000000, 0x3bcc, 0x8000000000000800}}, 23, 34},
  {"0x1p1023", {{0x7f800000, 0x7fe0000000000000, 0x43fe, 0x8000000000000000}, {0x7f7fffff, 0x7fe0000000000000, 0x43fe, 0x8000000000000000}, {0x7f800000, 0x7fe0000000000000, 0x43fe, 0x8000000000000000}, {0x7f7fffff, 0x7fe0000000000000, 0x43fe, 0x8000000000000000}}, 8, 0},
  {"0x1p1024", {{0x7f800000, 0x7ff0000000000000, 0x43ff, 0x8000000000000000}, {0x7f7fffff, 0x7fefffffffffffff, 0x43ff, 0x8000000000000000}, {0x7f800000, 0x7ff0000000000000, 0x43ff, 0x8000000000000000}, {0x7f7fffff, 0x7fefffffffffffff, 0x43ff, 0x8000000000000000}}, 8, 34},
  {"0x1p1105", {{0x7f800000, 0x7ff0000000000000, 0x4450, 0x8000000000000000}, {0x7f7fffff, 0x7fefffffffffffff, 0x4450, 0x8000000000000000}, {0x7f800000, 0x7ff0000000000000, 0x4450, 0x8000000000000000}, {0x7f7fffff, 0x7fefffffffffffff, 0x4450, 0x8000000000000000}}, 8, 34},
  {"0x1.fffffffffffff8p1023", {{0x7f800000, 0x7ff0000000000000, 0x43fe, 0xfffffffffffffc00}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffc00}, {0x7f800000, 0x7ff0000000000000, 0x43fe, 0xfffffffffffffc00}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffc00}}, 23, 34},
  {"0x1.fffffffffffff7ffffp1023", {{0x7f800000, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffc00}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbff}, {0x7f800000, 0x7ff0000000000000, 0x43fe, 0xfffffffffffffc00}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbff}}, 27, 0},
  {"0x80000002.00001p-1075", {{0x00000000, 0x0000000040000001, 0x3beb, 0x8000000200001000}, {0x00000000, 0x0000000040000001, 0x3beb, 0x8000000200001000}, {0x00000001, 0x0000000040000002, 0x3beb, 0x8000000200001000}, {0x00000000, 0x0000000040000001, 0x3beb, 0x8000000200001000}}, 22, 34},
  {"0x80000002p-1075", {{0x00000000, 0x0000000040000001, 0x3beb, 0x8000000200000000}, {0x00000000, 0x0000000040000001, 0x3beb, 0x8000000200000000}, {0x00000001, 0x0000000040000001, 0x3beb, 0x8000000200000000}, {0x00000000, 0x0000000040000001, 0x3beb, 0x8000000200000000}}, 16, 0},
  {"0x1.fffffep127", {{0x7f7fffff, 0x47efffffe0000000, 0x407e, 0xffffff0000000000}, {0x7f7fffff, 0x47efffffe0000000, 0x407e, 0xffffff0000000000}, {0x7f7fffff, 0x47efffffe0000000, 0x407e, 0xffffff0000000000}, {0x7f7fffff, 0x47efffffe0000000, 0x407e, 0xffffff0000000000}}, 14, 0},
  {"0x1.ffffffp127", {{0x7f800000, 0x47effffff0000000, 0x407e, 0xffffff8000000000}, {0x7f7fffff, 0x47effffff0000000, 0x407e, 0xffffff8000000000}, {0x7f800000, 0x47effffff0000000, 0x407e, 0xffffff8000000000}, {0x7f7fffff, 0x47effffff0000000, 0x407e, 0xffffff8000000000}}, 14, 0},
  {"0x1p-149", {{0x00000001, 0x36a0000000000000, 0x3f6a, 0x8000000000000000}, {0x00000001, 0x36a0000000000000, 0x3f6a, 0x8000000000000000}, {0x00000001, 0x36a0000000000000, 0x3f6a, 0x8000000000000000}, {0x00000001, 0x36a0000000000000, 0x3f6a, 0x8000000000000000}}, 8, 0},
  {"0x1p-150", {{0x00000000, 0x3690000000000000, 0x3f69, 0x8000000000000000}, {0x00000000, 0x3690000000000000, 0x3f69, 0x8000000000000000}, {0x00000001, 0x3690000000000000, 0x3f69, 0x8000000000000000}, {0x00000000, 0x3690000000000000, 0x3f69, 0x8000000000000000}}, 8, 0},
  /* Just above half the smallest float subnormal: up to nearest (the host
   * library rounds this one down). */
  {"0x1.000001p-150", {{0x00000001, 0x3690000010000000, 0x3f69, 0x8000008000000000}, {0x00000000, 0x3690000010000000, 0x3f69, 0x8000008000000000}, {0x00000001, 0x3690000010000000, 0x3f69, 0x8000008000000000}, {0x00000000, 0x3690000010000000, 0x3f69, 0x8000008000000000}}, 15, 0},
  {"0x1.fffffffffffffffep16383", {{0x7f800000, 0x7ff0000000000000, 0x7ffe, 0xffffffffffffffff}, {0x7f7fffff, 0x7fefffffffffffff, 0x7ffe, 0xffffffffffffffff}, {0x7f800000, 0x7ff0000000000000, 0x7ffe, 0xffffffffffffffff}, {0x7f7fffff, 0x7fefffffffffffff, 0x7ffe, 0xffffffffffffffff}}, 26, 34},
  {"0x1.ffffffffffffffffp16383", {{0x7f800000, 0x7ff0000000000000, 0x7fff, 0x8000000000000000}, {0x7f7fffff, 0x7fefffffffffffff, 0x7ffe, 0xffffffffffffffff}, {0x7f800000, 0x7ff0000000000000, 0x7fff, 0x8000000000000000}, {0x7f7fffff, 0x7fefffffffffffff, 0x7ffe, 0xffffffffffffffff}}, 26, 34},
  {"0x1p-16445", {{0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000001}, {0x00000001, 0x0000000000000001, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000001}}, 10, 34},
  {"0x1p-16446", {{0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}, {0x00000001, 0x0000000000000001, 0x0000, 0x0000000000000001}, {0x00000000, 0x0000000000000000, 0x0000, 0x0000000000000000}}, 10, 34},
  {"0x123456789abcdef0123456789p0", {{0x6f91a2b4, 0x45f23456789abcdf, 0x405f, 0x91a2b3c4d5e6f781}, {0x6f91a2b3, 0x45f23456789abcde, 0x405f, 0x91a2b3c4d5e6f780}, {0x6f91a2b4, 0x45f23456789abcdf, 0x405f, 0x91a2b3c4d5e6f781}, {0x6f91a2b3, 0x45f23456789abcde, 0x405f, 0x91a2b3c4d5e6f780}}, 29, 0},
  {"0x.000000000000000000000001p99", {{0x41000000, 0x4020000000000000, 0x4002, 0x8000000000000000}, {0x41000000, 0x4020000000000000, 0x4002, 0x8000000000000000}, {0x41000000, 0x4020000000000000, 0x4002, 0x8000000000000000}, {0x41000000, 0x4020000000000000, 0x4002, 0x8000000000000000}}, 30, 0},
  {"0X1P+2", {{0x40800000, 0x4010000000000000, 0x4001, 0x8000000000000000}, {0x40800000, 0x4010000000000000, 0x4001, 0x8000000000000000}, {0x40800000, 0x4010000000000000, 0x4001, 0x8000000000000000}, {0x40800000, 0x4010000000000000, 0x4001, 0x8000000000000000}}, 6, 0},
  {"0x1.8", {{0x3fc00000, 0x3ff8000000000000, 0x3fff, 0xc000000000000000}, {0x3fc00000, 0x3ff8000000000000, 0x3fff, 0xc000000000000000}, {0x3fc00000, 0x3ff8000000000000, 0x3fff, 0xc000000000000000}, {0x3fc00000, 0x3ff8000000000000, 0x3fff, 0xc000000000000000}}, 5, 0},
  {"0x10", {{0x41800000, 0x4030000000000000, 0x4003, 0x8000000000000000}, {0x41800000, 0x4030000000000000, 0x4003, 0x8000000000000000}, {0x41800000, 0x4030000000000000, 0x4003, 0x8000000000000000}, {0x41800000, 0x4030000000000000, 0x4003, 0x8000000000000000}}, 4, 0},
  {"-0x1p-2", {{0xbe800000, 0xbfd0000000000000, 0xbffd, 0x8000000000000000}, {0xbe800000, 0xbfd0000000000000, 0xbffd, 0x8000000000000000}, {0xbe800000, 0xbfd0000000000000, 0xbffd, 0x8000000000000000}, {0xbe800000, 0xbfd0000000000000, 0xbffd, 0x8000000000000000}}, 7, 0},
  {"123456789", {{0x4ceb79a3, 0x419d6f3454000000, 0x4019, 0xeb79a2a000000000}, {0x4ceb79a2, 0x419d6f3454000000, 0x4019, 0xeb79a2a000000000}, {0x4ceb79a3, 0x419d6f3454000000, 0x4019, 0xeb79a2a000000000}, {0x4ceb79a2, 0x419d6f3454000000, 0x4019, 0xeb79a2a000000000}}, 9, 0},
  {"123456789012345678", {{0x5bdb4da6, 0x437b69b4ba630f35, 0x4037, 0xdb4da5d31879a700}, {0x5bdb4da5, 0x437b69b4ba630f34, 0x4037, 0xdb4da5d31879a700}, {0x5bdb4da6, 0x437b69b4ba630f35, 0x4037, 0xdb4da5d31879a700}, {0x5bdb4da5, 0x437b69b4ba630f34, 0x4037, 0xdb4da5d31879a700}}, 18, 0},
  {"1234567890123456789012345", {{0x6782b708, 0x44f056e0f36a6444, 0x404f, 0x82b7079b53221ef1}, {0x6782b707, 0x44f056e0f36a6443, 0x404f, 0x82b7079b53221ef1}, {0x6782b708, 0x44f056e0f36a6444, 0x404f, 0x82b7079b53221ef2}, {0x6782b707, 0x44f056e0f36a6443, 0x404f, 0x82b7079b53221ef1}}, 25, 0},
  {"0.000000000000000000000000000000000001e36", {{0x3f800000, 0x3ff0000000000000, 0x3fff, 0x8000000000000000}, {0x3f800000, 0x3ff0000000000000, 0x3fff, 0x8000000000000000}, {0x3f800000, 0x3ff0000000000000, 0x3fff, 0x8000000000000000}, {0x3f800000, 0x3ff0000000000000, 0x3fff, 0x8000000000000000}}, 41, 0},
  {"1e0", {{0x3f800000, 0x3ff0000000000000, 0x3fff, 0x8000000000000000}, {0x3f800000, 0x3ff0000000000000, 0x3fff, 0x8000000000000000}, {0x3f800000, 0x3ff0000000000000, 0x3fff, 0x8000000000000000}, {0x3f800000, 0x3ff0000000000000, 0x3fff, 0x8000000000000000}}, 3, 0},
  {"00012.5e-1", {{0x3fa00000, 0x3ff4000000000000, 0x3fff, 0xa000000000000000}, {0x3fa00000, 0x3ff4000000000000, 0x3fff, 0xa000000000000000}, {0x3fa00000, 0x3ff4000000000000, 0x3fff, 0xa000000000000000}, {0x3fa00000, 0x3ff4000000000000, 0x3fff, 0xa000000000000000}}, 10, 0},
  {"179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791.9999999999999999999999999999999999999999999999999999999999999999999999", {{0x7f800000, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffc00}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbff}, {0x7f800000, 0x7ff0000000000000, 0x43fe, 0xfffffffffffffc00}, {0x7f7fffff, 0x7fefffffffffffff, 0x43fe, 0xfffffffffffffbff}}, 380, 0},
};

/* The order is fixed by the data: index m picks the mode here, its name in mode_names and the
   expected column b[m] in every row of cases. Reordering one of the three alone would compare
   results with another mode's bits. */
static const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
static const char *const mode_names[] = {"to nearest", "downward", "upward", "toward zero"};

/* Converts under whatever rounding mode the caller has already set; m serves only to name that
   mode in a failure report. Results are compared as bits rather than values, so that a zero of the
   wrong sign is caught: "-1e-99999" to nearest must give 0x8000000000000000, which == would not
   tell from plain zero. */
static void check_case(const char *s, const struct bits *want, int m) {
  /* Each width is converted from the string by its own function, because narrowing a wider result
     would round twice. For "3.4028235677973366e38" to nearest, the double rounds up to
     0x47effffff0000000, exactly halfway between the largest float and 2^128. Narrowing that would
     tie to even and give infinity, whereas the correct float is 0x7f7fffff. */
  float f = strtof(s, NULL);
  double d = strtod(s, NULL);
  long double l = strtold(s, NULL);
  uint32_t fb; uint64_t db, lm; uint16_t le;
  /* The long double is taken as the x87 80-bit format in little-endian order: eight bytes of
     mantissa with an explicit leading one, then two bytes of sign and exponent. For 1.5 these are
     0xc000000000000000 and 0x3fff. Bytes beyond the tenth are padding with no defined content, so
     they are left out of the comparison. */
  memcpy(&fb, &f, 4); memcpy(&db, &d, 8); memcpy(&lm, &l, 8); memcpy(&le, (char *)&l + 8, 2);
  /* The combined test comes first so that the mode and the input are printed only for a row that
     fails. */
  if (fb != want->f || db != want->d || le != want->le || lm != want->lm) {
    /* Inputs above 80 characters are replaced by a short label; the last row of the table, with
       380 characters, is one of them. */
    CHECK_NOTE(mode_names[m]); CHECK_NOTE(": \""); CHECK_NOTE(strlen(s) > 80 ? "(long input)" : s); CHECK_NOTE("\"\n");
    /* At least one of these four comparisons must fail here, and printing them side by side shows
       which width is wrong and whether it is off by one unit or entirely. */
    CHECK_HEX(fb, want->f);
    CHECK_HEX(db, want->d);
    CHECK_HEX(le, want->le);
    CHECK_HEX(lm, want->lm);
  }
}

/* The value field counts for kind 0 only; rows of the other kinds carry a 0 there that is not
   compared. Kind 1 also serves for a finite number that overflows: "1e+2147483648" expects plus
   infinity together with ERANGE. */
struct syntax { const char *s; int end, err; int kind; /* 0 number, 1 +inf, 2 -inf, 3 nan */ double value; };
/* The end offset counts from the start of the string, so leading spaces and the sign are included:
   "  +iNf!" ends at 2 + 1 + 3 = 6. An incomplete tail is given back, leaving the longest valid
   number: "infinite" ends at 3, "1e+" at 1, and "0x" at 1 because the lone zero is a number. When
   there is no number at all, the end stays at 0 and errno is EINVAL. */
static const struct syntax syntax_cases[] = {
  {"inf", 3, 0, 1, 0}, {"INFINITY", 8, 0, 1, 0}, {"infinite", 3, 0, 1, 0}, {"infinityx", 8, 0, 1, 0},
  {"-Inf", 4, 0, 2, 0}, {"  +iNf!", 6, 0, 1, 0}, {"infin", 3, 0, 1, 0},
  {"nan", 3, 0, 3, 0}, {"NAN(abc)", 8, 0, 3, 0}, {"nan(abc", 3, 0, 3, 0}, {"nan()", 5, 0, 3, 0},
  {"nan(a_1)x", 8, 0, 3, 0}, {"nan(a-b)", 3, 0, 3, 0}, {"-nan", 4, 0, 3, 0}, {"nanx", 3, 0, 3, 0},
  {"in", 0, EINVAL, 0, 0}, {"na", 0, EINVAL, 0, 0}, {"n", 0, EINVAL, 0, 0}, {"", 0, EINVAL, 0, 0},
  {".", 0, EINVAL, 0, 0}, {"-.", 0, EINVAL, 0, 0}, {"+.e1", 0, EINVAL, 0, 0}, {"e5", 0, EINVAL, 0, 0},
  {"  x", 0, EINVAL, 0, 0},
  {"1e", 1, 0, 0, 1}, {"1e+", 1, 0, 0, 1}, {"1e-x", 1, 0, 0, 1}, {"1.e2", 4, 0, 0, 100}, {".5", 2, 0, 0, 0.5},
  {"5.", 2, 0, 0, 5}, {"1.2.3", 3, 0, 0, 1.2}, {"0x", 1, 0, 0, 0}, {"0xz", 1, 0, 0, 0}, {"0x.", 1, 0, 0, 0},
  {"0x.p1", 1, 0, 0, 0}, {"0xp1", 1, 0, 0, 0}, {"0x1p", 3, 0, 0, 1}, {"0x1p-", 3, 0, 0, 1}, {"0x1.p-2", 7, 0, 0, 0.25},
  {"-0", 2, 0, 0, -0.0}, {"0e99999999999999999999", 22, 0, 0, 0}, {"1e-99999999999999999999", 23, ERANGE, 0, 0},
  {"00000000000000000000000000000.0000000000000000000001e22", 55, 0, 0, 1},
  {"1e+2147483648", 13, ERANGE, 1, 0},
};

int main(void) {
  for (int m = 0; m < 4; m++) {
    /* A non-zero return means the mode was not set. Going on would convert under the previous mode
       and compare with the wrong column, so the test is skipped instead. */
    if (fesetround(modes[m])) CHECK_SKIP("rounding mode not available");
    for (unsigned i = 0; i < sizeof cases / sizeof *cases; i++) check_case(cases[i].s, &cases[i].b[m], m);
  }
  /* The loop leaves the mode at toward zero, but end and err were recorded to nearest. The mode
     matters for errno: "1.7976931348623158e308" is finite to nearest with err 0, yet becomes
     infinity upward. */
  fesetround(FE_TONEAREST);
  for (unsigned i = 0; i < sizeof cases / sizeof *cases; i++) {
    char *end;
    /* A successful conversion leaves errno alone, so an ERANGE from the previous row would
       otherwise be seen again. The row "-1e-99999" expects 34 and the one after it expects 0. */
    errno = 0;
    strtod(cases[i].s, &end);
    /* The 34 in the table is ERANGE as Linux numbers it. Underflow is reported only when the
       result is both subnormal and inexact: "0x80000002p-1075" is exact and expects 0, while
       "0x80000002.00001p-1075" gives the same double but drops a bit and expects 34. A tiny value
       that rounds up to the smallest normal number, such as "2.2250738585072014e-308", expects 0
       as well. */
    if (end - cases[i].s != cases[i].end || errno != cases[i].err) {
      CHECK_NOTE(cases[i].s); CHECK_NOTE("\n");
      CHECK_INT(end - cases[i].s, cases[i].end);
      CHECK_INT(errno, cases[i].err);
    }
  }

  /* Mended faults, spelled out. */
  CHECK(strtod("1.5", NULL) == 1.5);                           /* word alignment divides by 10^(9 - rp mod 9) */
  /* The input is 2^53 + 1. Doubles are 2 apart from 2^53 on, so it lies midway between 2^53 and
     2^53 + 2, and 2^53 has the even mantissa. */
  CHECK(strtod("9007199254740993", NULL) == 9007199254740992.0); /* an exact tie goes to even */
  errno = 0;
  /* 2^1024 is the first power of two beyond the double range. Value and errno are tested together,
     since infinity without ERANGE would look like a parsed "inf". */
  CHECK(strtod("0x1p1024", NULL) == HUGE_VAL && errno == ERANGE);
  errno = 0;
  CHECK(strtod("0x1p1100", NULL) == HUGE_VAL && errno == ERANGE);
  errno = 0;
  /* Thirteen f digits make the largest double, and the final 8 adds exactly half a unit. The tie
     goes to even, which carries into 2^1024, so overflow has to be decided after rounding and not
     from the exponent as written. The table row ending in 7ffff lies just below the tie and stays
     finite with errno 0. */
  CHECK(strtod("0x1.fffffffffffff8p1023", NULL) == HUGE_VAL && errno == ERANGE);
  errno = 0;
  /* The same carry for float: the largest one is 0x1.fffffep127, and this input is half a unit
     above it, so rounding to even reaches 2^128. */
  CHECK(strtof("0x1.ffffffp127", NULL) == HUGE_VALF && errno == ERANGE);
  errno = 0;
  /* Sixteen f digits are 64 fraction bits, one more than the long double mantissa keeps after its
     leading one. The extra bit is a tie that carries into 2^16384. */
  CHECK(strtold("0x1.ffffffffffffffffp16383", NULL) == HUGE_VALL && errno == ERANGE);
  /* Counted in units of 2^-1074, 0x80000002p-1075 is 0x40000001, a subnormal that needs 31 bits.
     The trailing .00001 is far less than half a unit and must be dropped without disturbing the
     last bit kept, which leaves (2^30 + 1) * 2^-1074, the same as 0x1.00000004p-1044. */
  CHECK(strtod("0x80000002.00001p-1075", NULL) == 0x1.00000004p-1044); /* 31 bits and a sticky one */

  /* 800 digits exactly halfway between 1 and the next double: to even;
   * a final non-zero digit breaks the tie upward.  In the other modes the
   * same input gives the two neighbours as the direction says. */
  {
    static char s[900];
    /* This is 1 + 2^-53 written out exactly. The gap above 1 is 2^-52, so the value is a perfect
       tie, and the zeros appended below do not move it. */
    strcpy(s, "1.00000000000000011102230246251565404236316680908203125");
    size_t n = strlen(s);
    while (n < 801) s[n++] = '0';
    s[n] = 0;
    const double next = 1.0000000000000002;
    char *end;
    CHECK(strtod(s, &end) == 1.0);
    /* All 801 characters, the point included, must be consumed, even though the appended zeros
       cannot change the value. */
    CHECK_INT(end - s, 801);
    /* With n at 801 this alters the very last digit, raising the value by only 10^-799. A
       conversion that cut off long input without remembering that something non-zero was dropped
       would still see a tie and return 1.0. */
    s[n - 1] = '1';
    CHECK(strtod(s, &end) == next);
    s[2] = '0';
    s[n - 1] = '0';
    CHECK(strtod(s, NULL) == 1.0); /* now far below the halfway point */
    s[2] = '0';
    /* 2000 digits below the smallest subnormal's half, then a sticky digit. */
    static char t[2100];
    /* The exponent is kept out of this string so that further digits can be appended before
       "e-324" is added. Together they give half the smallest subnormal, the exact midpoint between
       0 and 2^-1074. */
    static const char half_min[] = /* 2^-1075, exactly */
        "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125";
    strcpy(t, half_min);
    strcat(t, "e-324");
    CHECK(strtod(t, NULL) == 0.0); /* a tie with zero: to even */
    /* The buffer is filled afresh because the previous strcat put the exponent at its end, and the
       new digits have to come before it. */
    strcpy(t, half_min);
    /* Eight zeros and a 1 after the exact digits put the value just above the midpoint, so to
       nearest it must become 2^-1074 rather than 0. */
    strcat(t, "000000001e-324");
    CHECK(strtod(t, NULL) == 0x1p-1074);
    /* Upward rounding never moves a result below the true value. A tiny positive number therefore
       becomes the smallest subnormal, however far below it the input lies, while a tiny negative
       one becomes negative zero. */
    fesetround(FE_UPWARD);
    CHECK(strtod("1e-99999", NULL) == 0x1p-1074);
    /* The comparison with -0.0 also holds for positive zero, so signbit is needed to prove that
       the sign survived. */
    CHECK(strtod("-1e-99999", NULL) == -0.0 && signbit(strtod("-1e-99999", NULL)));
    CHECK(strtod("1e99999", NULL) == HUGE_VAL);
    /* Infinity would be below the true value here, so an overflowing negative number stops at the
       largest finite magnitude, while the positive one above goes to infinity. */
    CHECK(strtod("-1e99999", NULL) == -DBL_MAX);
    fesetround(FE_TOWARDZERO);
    errno = 0;
    /* Overflow toward zero returns a finite number, yet it must still report ERANGE. The error
       therefore cannot be derived from the result being infinite. */
    CHECK(strtod("1e99999", NULL) == DBL_MAX && errno == ERANGE);
    /* 1e39 is above the float maximum of about 3.4e38 but well inside the double range, so the
       clamp must use the limits of float. */
    CHECK(strtof("1e39", NULL) == FLT_MAX);
    fesetround(FE_DOWNWARD);
    /* 0.5 is exact and must not move in any mode. For -0.1, downward means the larger magnitude,
       which is the double with the bits 0xbfb999999999999a, as in the table. */
    CHECK(strtod("0.5", NULL) == 0.5 && strtod("-0.1", NULL) == -0.1000000000000000055511151231257827);
    /* The sign is checked because, when rounding downward, an exact subtraction of equal numbers
       gives negative zero; a zero produced that way would carry the wrong sign for a positive
       input. */
    CHECK(signbit(strtod("1e-99999", NULL)) == 0);
    /* The syntax table expects results to nearest. Left downward, "1e+2147483648" would give the
       largest finite double instead of the infinity its row asks for. */
    fesetround(FE_TONEAREST);
  }

  for (unsigned i = 0; i < sizeof syntax_cases / sizeof *syntax_cases; i++) {
    const struct syntax *c = &syntax_cases[i];
    char *end;
    errno = 0;
    double d = strtod(c->s, &end);
    /* Offset and errno are judged alike for each kind; the switch then adds the test of the value. */
    int ok = end - c->s == c->end && errno == c->err;
    switch (c->kind) {
      /* The sign is compared separately since -0.0 == 0.0 holds; without it the row "-0" would
         pass with positive zero. */
      case 0: ok = ok && d == c->value && signbit(d) == signbit(c->value); break;
      /* This accepts a spelled-out infinity as well as an overflow, and the errno test above tells
         them apart: 0 for "inf", ERANGE for "1e+2147483648". */
      case 1: ok = ok && d == HUGE_VAL; break;
      case 2: ok = ok && d == -HUGE_VAL; break;
      default: ok = ok && isnan(d) && !signbit(d); break; /* the default NaN, whatever the sign read */
    }
    if (!ok) {
      CHECK_NOTE("syntax case \""); CHECK_NOTE(c->s); CHECK_NOTE("\"\n");
      CHECK_INT(end - c->s, c->end);
      CHECK_INT(errno, c->err);
      /* When only the value is wrong, the two comparisons above both pass, so this line makes sure
         the case still counts as a failure. */
      CHECK(0);
    }
    /* strtof and strtold stop at the same place. */
    float f = strtof(c->s, &end);
    (void)f;
    /* For the other two widths just the stopping place is compared; how far the text is read
       depends on its syntax and not on the range of the type. */
    CHECK_INT(end - c->s, c->end);
    long double l = strtold(c->s, &end);
    (void)l;
    CHECK_INT(end - c->s, c->end);
    /* The copy below has no bounds check, so a row in syntax_cases may have at most 79 characters
       plus the terminator. The longest at present has 55. */
    wchar_t w[80];
    /* The copy loop stops after storing the terminating zero, so w ends up terminated. Each byte
       becomes one wide character, and the cast keeps a byte above 0x7f from turning negative. */
    int n = 0;
    while ((w[n] = (unsigned char)c->s[n])) n++;
    wchar_t *wend;
    double wd = wcstod(w, &wend);
    /* The byte offset can be reused because each character of the row took one element of w. */
    CHECK_INT(wend - w, c->end);
    /* A NaN is unequal even to itself, so that kind needs isnan. The other kinds are compared with
       the narrow result d, which handles finite numbers and infinities in one test. */
    CHECK(c->kind == 3 ? isnan(wd) : wd == d);
  }
  /* atof offers no end pointer, so the value alone has to show that leading spaces are skipped and
     the trailing x is ignored: -2.5 * 1000 = -2500. */
  CHECK(atof("  -2.5e3x") == -2500.0);
  /* 2^-149 is the smallest float subnormal, the lowest value wcstof can return above zero, and the
     leading space must be skipped in wide text too. */
  CHECK(wcstof(L" 0x1p-149", NULL) == 0x1p-149f);
  /* 1e4000 lies beyond double but within the 80-bit long double. The check is a lower bound at
     nine tenths of the value, so it tests the magnitude and not the last bits. */
  CHECK(wcstold(L"1e4000", NULL) > 1e4000L * 0.9L);
  return check_finish();
}
