// Locale texts and small number formatting shared by the time formatting
// and parsing code.
#pragma once

#include <bits/locale_t.h>
#include <time.h>

namespace tarn {

// Indices of the LC_TIME texts.
enum time_item_index : int {
  item_abday_1 = 0,
  item_day_1 = 7,
  item_abmon_1 = 14,
  item_mon_1 = 26,
  item_am_str = 38,
  item_pm_str = 39,
  item_d_t_fmt = 40,
  item_d_fmt = 41,
  item_t_fmt = 42,
  item_t_fmt_ampm = 43,
};

// The C text of an LC_TIME item (never null).
const char* time_item_c(int index);
// The same passed through `loc`'s LC_TIME catalog.
const char* time_item(int index, locale_t loc);

// Writes `v` in at least `width` columns: `pad` 0 prints the plain number,
// ' ' right-aligns it with spaces, '0' fills with zeros after the sign.
// `out` must hold 24 + width bytes; returns the length (no NUL is written).
int format_integer(char* out, long long v, int width, char pad);

}  // namespace tarn
