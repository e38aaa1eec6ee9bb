// Locale objects: newlocale, duplocale, freelocale and uselocale.
#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include "locale/locale_map.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"

namespace tarn {
namespace {

// Shared records handed out instead of new ones when the slots match.
constinit __locale_struct c_locale = {};
constinit __locale_struct utf8_locale = {{&utf8_locale_map, nullptr, nullptr, nullptr, nullptr, nullptr}};
constinit __locale_struct default_locale = {};       // the environment's choice, built on first need
constinit __locale_struct default_ctype_locale = {};  // its LC_CTYPE slot alone
constinit bool defaults_built = false;

// The plain flag is enough because newlocale, the one caller, holds locale_list_lock. The lookups
// run on the first call only, so both records keep the same slots from then on.
void build_defaults() {
  if (defaults_built) return;
  for (int i = 0; i < locale_category_count; i++) default_locale.__cat[i] = find_locale_map(i, "");
  default_ctype_locale.__cat[0] = default_locale.__cat[0];
  defaults_built = true;
}

// Tests addresses, not contents. These records are shared, so freelocale must not free them and
// newlocale must not overwrite them through base.
bool is_builtin(const __locale_struct* loc) {
  return loc == &c_locale || loc == &utf8_locale || loc == &default_locale || loc == &default_ctype_locale ||
         loc == global_locale() || loc == global_locale_marker();
}

// Maps are compared by address, so equal contents at different addresses do not match.
bool same_slots(const __locale_map* const* slots, const __locale_struct* loc) {
  for (int i = 0; i < locale_category_count; i++)
    if (slots[i] != loc->__cat[i]) return false;
  return true;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" locale_t newlocale(int mask, const char* name, locale_t base) noexcept {
  if (!name) {
    set_errno(EINVAL);
    return nullptr;
  }
  lock_guard guard(&locale_list_lock);
  const __locale_struct* from = base ? resolve_locale(base) : nullptr;
  const __locale_map* slots[locale_category_count];
  // Bit i of mask selects slot i; higher bits are ignored. With mask 1 and no base, slot 0 comes
  // from name and the others from the empty-name lookup.
  for (int i = 0; i < locale_category_count; i++) {
    if (mask & (1 << i)) slots[i] = find_locale_map(i, name);
    else if (from) slots[i] = locale_slot(from, i);
    else slots[i] = find_locale_map(i, "");
  }
  // A base from malloc is updated in place and keeps its address. A built-in base stays unchanged,
  // and the result is then a shared or new record.
  if (base && !is_builtin(base)) {
    memcpy(base->__cat, slots, sizeof(slots));
    return base;
  }
  if (same_slots(slots, &c_locale)) return &c_locale;
  if (same_slots(slots, &utf8_locale)) return &utf8_locale;
  build_defaults();
  if (same_slots(slots, &default_locale)) return &default_locale;
  if (same_slots(slots, &default_ctype_locale)) return &default_ctype_locale;
  auto* loc = static_cast<__locale_struct*>(malloc(sizeof(__locale_struct)));
  if (loc) memcpy(loc->__cat, slots, sizeof(slots));
  return loc;
}

extern "C" locale_t duplocale(locale_t loc) noexcept {
  if (!loc) {
    set_errno(EINVAL);
    return nullptr;
  }
  const __locale_struct* from = resolve_locale(loc);
  // The copy is on the heap even when loc is built in, so newlocale can modify it and freelocale
  // can release it.
  auto* copy = static_cast<__locale_struct*>(malloc(sizeof(__locale_struct)));
  if (copy)
    for (int i = 0; i < locale_category_count; i++) copy->__cat[i] = locale_slot(from, i);
  return copy;
}

extern "C" void freelocale(locale_t loc) noexcept {
  if (loc && !is_builtin(loc)) free(loc);
}

extern "C" locale_t uselocale(locale_t loc) noexcept {
  thread_descriptor* self = current_thread();
  __locale_struct* old = self->current_locale;
  // A null loc only queries. The marker is stored as the global record and turned back into the
  // marker on return, as is an unset current_locale.
  if (loc) self->current_locale = loc == global_locale_marker() ? global_locale() : loc;
  return !old || old == global_locale() ? global_locale_marker() : old;
}
