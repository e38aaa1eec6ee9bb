/*
 * Declares the locale interface: setlocale and localeconv act on the locale in effect, and the
 * POSIX 2008 calls create, copy, install and free separate locale objects. Categories are small
 * numbers for setlocale but single bits for newlocale, so the two sets must not be mixed.
 */
#ifndef _LOCALE_H
#define _LOCALE_H

#include <features.h>
#include <bits/null.h>

/* Category numbers; LC_ALL names all six at once. */
#define LC_CTYPE    0
#define LC_NUMERIC  1
#define LC_TIME     2
#define LC_COLLATE  3
#define LC_MONETARY 4
#define LC_MESSAGES 5
#define LC_ALL      6

struct lconv {
  char *decimal_point;
  char *thousands_sep;
  char *grouping;
  char *int_curr_symbol;
  char *currency_symbol;
  char *mon_decimal_point;
  char *mon_thousands_sep;
  char *mon_grouping;
  char *positive_sign;
  char *negative_sign;
  char int_frac_digits;
  char frac_digits;
  char p_cs_precedes;
  char p_sep_by_space;
  char n_cs_precedes;
  char n_sep_by_space;
  char p_sign_posn;
  char n_sign_posn;
  char int_p_cs_precedes;
  char int_p_sep_by_space;
  char int_n_cs_precedes;
  char int_n_sep_by_space;
  char int_p_sign_posn;
  char int_n_sign_posn;
};

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
#include <bits/locale_t.h>

/* Each mask is 1 shifted by its category number; LC_TIME is 2, so its mask is 4. */
#define LC_CTYPE_MASK    (1 << LC_CTYPE)
#define LC_NUMERIC_MASK  (1 << LC_NUMERIC)
#define LC_TIME_MASK     (1 << LC_TIME)
#define LC_COLLATE_MASK  (1 << LC_COLLATE)
#define LC_MONETARY_MASK (1 << LC_MONETARY)
#define LC_MESSAGES_MASK (1 << LC_MESSAGES)
/* Covers more bits than the six categories; it is not 1 << LC_ALL, which would be 64. */
#define LC_ALL_MASK      0x7fffffff

/* A marker value, not an object, so it must not be dereferenced or freed. */
#define LC_GLOBAL_LOCALE ((locale_t)-1)
#endif

__TARN_BEGIN_DECLS

char *setlocale(int, const char *) __TARN_NOTHROW;
struct lconv *localeconv(void) __TARN_NOTHROW;

#if defined(_POSIX_C_SOURCE) && _POSIX_C_SOURCE >= 200809L
locale_t newlocale(int, const char *, locale_t) __TARN_NOTHROW;
locale_t duplocale(locale_t) __TARN_NOTHROW;
void freelocale(locale_t) __TARN_NOTHROW;
locale_t uselocale(locale_t) __TARN_NOTHROW;
#endif

__TARN_END_DECLS

#endif
