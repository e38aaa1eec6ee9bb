// setlocale: the global locale's six category slots.
#include <locale.h>
#include <string.h>

#include "locale/locale_map.h"
#include "runtime/lock.h"

namespace tarn {
namespace {

// The composite name of LC_ALL when the categories differ.
constinit char composite_name[locale_category_count * 24];

const char* global_name(int category) {
  const __locale_struct* g = global_locale();
  if (category != lc_all) return locale_slot_name(g->__cat[category]);
  const __locale_map* first = g->__cat[0];
  bool same = true;
  for (int i = 1; i < locale_category_count; i++) same &= g->__cat[i] == first;
  if (same) return locale_slot_name(first);
  char* out = composite_name;
  for (int i = 0; i < locale_category_count; i++) {
    const char* name = locale_slot_name(g->__cat[i]);
    size_t n = strlen(name);
    if (i) *out++ = ';';
    memcpy(out, name, n);
    out += n;
  }
  *out = 0;
  return composite_name;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" char* setlocale(int category, const char* name) noexcept {
  if (static_cast<unsigned>(category) > lc_all) return nullptr;
  lock_guard guard(&locale_list_lock);
  __locale_struct* g = global_locale();
  if (name && category != lc_all) {
    __atomic_store_n(&g->__cat[category], find_locale_map(category, name), __ATOMIC_RELEASE);
  } else if (name) {
    // A list of up to six names separated by ';', one per category in
    // order; the last one given serves the categories after it.
    const __locale_map* slots[locale_category_count];
    char part[24] = "C.UTF-8";
    const char* cursor = name;
    bool exhausted = false;
    for (int i = 0; i < locale_category_count; i++) {
      if (!exhausted) {
        size_t n = strcspn(cursor, ";");
        if (n <= 23) {
          memcpy(part, cursor, n);
          part[n] = 0;
          cursor += n;
          if (*cursor) cursor++;
          else exhausted = true;
        }
      }
      slots[i] = find_locale_map(i, part);
    }
    for (int i = 0; i < locale_category_count; i++) __atomic_store_n(&g->__cat[i], slots[i], __ATOMIC_RELEASE);
  }
  return const_cast<char*>(global_name(category));
}
