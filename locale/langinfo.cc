// nl_langinfo and localeconv: the C locale's texts, translated through the
// locale's catalogs where the category has any.
#include <langinfo.h>
#include <limits.h>
#include <locale.h>

#include "locale/locale_map.h"
#include "runtime/strerror.h"
#include "runtime/thread.h"

namespace tarn {
namespace {

// Answers locale text queries from constant tables, one per category. An item carries its category
// in the high 16 bits and a table index in the low 16, so the order of the strings here is part of
// the interface. nl_langinfo_l does the work for the three other entry points that take an item,
// and passes a found text through the catalogs only for some categories. localeconv stands apart
// and hands out one fixed record.
constexpr const char* time_texts[] = {
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
    "November", "December",
    "AM", "PM",
    "%a %b %e %T %Y", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p",
    "", "%m/%d/%y", "0123456789", "%a %b %e %T %Y", "%H:%M:%S", "",
};
static_assert(sizeof(time_texts) / sizeof(time_texts[0]) == 50);
// Pins both ends of the format block: 0x20028 is category 2, index 40, the first "%a %b %e %T %Y",
// and 0x20030 is index 48.
static_assert(D_T_FMT == 0x20028 && ERA_T_FMT == 0x20030);

constexpr const char* numeric_texts[] = {".", ""};
constexpr const char* monetary_texts[] = {""};
constexpr const char* messages_texts[] = {"^[yY]", "^[nN]", "yes", "no"};

struct text_table {
  const char* const* texts;
  unsigned count;
};
// Indexed by category number; a count of 0 makes every index of that category yield the empty
// string.
constexpr text_table tables[locale_category_count] = {
    {nullptr, 0}, {numeric_texts, 2}, {time_texts, 50}, {nullptr, 0}, {monetary_texts, 1}, {messages_texts, 4},
};

// Arrays rather than literals, because the string members of lconv are plain char pointers.
char c_empty[] = "";
char c_point[] = ".";

// CHAR_MAX is the standard's mark for a numeric convention the locale does not specify.
constinit struct lconv c_conventions = {
    c_point, c_empty, c_empty, c_empty, c_empty, c_empty, c_empty, c_empty, c_empty, c_empty,
    CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX,
    CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX,
};

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" char* nl_langinfo_l(nl_item item, locale_t loc) noexcept {
  const __locale_struct* l = loc ? resolve_locale(loc) : nullptr;
  if (item == CODESET) return const_cast<char*>(l && locale_slot(l, lc_ctype) ? "UTF-8" : "ASCII");
  unsigned category = static_cast<unsigned>(item) >> 16, index = static_cast<unsigned>(item) & 0xffff;
  if (category >= locale_category_count) return c_empty;
  // Index 0xffff asks for the name of the locale in that category, so it must be handled before
  // the bounds check rejects it.
  if (index == 0xffff) return const_cast<char*>(locale_slot_name(l ? locale_slot(l, category) : nullptr));
  const text_table& t = tables[category];
  if (index >= t.count) return c_empty;
  const char* text = t.texts[index];
  // An empty text is not looked up, since the empty key of a .mo catalog conventionally holds its
  // header. Numeric texts stay untranslated, which keeps the radix character equal to the "." from
  // localeconv.
  if (*text && l && (category == lc_time || category == lc_monetary || category == lc_messages))
    text = translate_item(text, static_cast<int>(category), loc);
  return const_cast<char*>(text);
}

extern "C" char* nl_langinfo(nl_item item) noexcept { return nl_langinfo_l(item, current_thread()->current_locale); }

extern "C" __attribute__((visibility("default"))) char* __nl_langinfo_l(nl_item item, locale_t loc) noexcept {
  return nl_langinfo_l(item, loc);
}

extern "C" __attribute__((visibility("default"))) char* __nl_langinfo(nl_item item) noexcept {
  return nl_langinfo_l(item, current_thread()->current_locale);
}

extern "C" struct lconv* localeconv() noexcept { return &c_conventions; }
