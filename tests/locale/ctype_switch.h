/* Switches the calling thread between the C locale and UTF-8 with
 * uselocale: the C locale and C.UTF-8 (whose LC_CTYPE slot is set). */
#ifndef TARN_TEST_CTYPE_SWITCH_H
#define TARN_TEST_CTYPE_SWITCH_H

#include <locale.h>

static locale_t ctype_c_locale, ctype_utf8_locale;

/* Returns 0 when the two locales cannot be made. */
static int ctype_switch_ready(void) {
  ctype_c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  ctype_utf8_locale = newlocale(LC_ALL_MASK, "C.UTF-8", (locale_t)0);
  return ctype_c_locale && ctype_utf8_locale;
}

static void use_utf8(int on) { uselocale(on ? ctype_utf8_locale : ctype_c_locale); }

#endif
