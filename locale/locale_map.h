// Locale maps and the locale records built from them.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <bits/locale_t.h>

#include "runtime/state.h"

// One loaded locale: a name and the translation catalog (.mo layout) for
// it.  Created once and never freed; linked newest first.
struct __locale_map {
  const void* map;
  size_t map_size;
  char name[24];
  __locale_map* next;
};

namespace tarn {

constexpr int locale_category_count = 6;
constexpr int lc_ctype = 0, lc_numeric = 1, lc_time = 2, lc_collate = 3, lc_monetary = 4, lc_messages = 5,
              lc_all = 6;

// Serialises setlocale, newlocale and the list of maps.
extern volatile int locale_list_lock;

// The environment variable named like each category ("LC_CTYPE", ...).
extern const char* const category_variable_names[locale_category_count];

// The map for `name` in `category` (null = C); the empty name means the
// environment's choice.  Called with locale_list_lock held.
const __locale_map* find_locale_map(int category, const char* name);

// The built-in map of C.UTF-8 (LC_CTYPE only) and its empty catalog.
extern const __locale_map utf8_locale_map;

// A slot's name: the map's, or "C" for a null slot.
inline const char* locale_slot_name(const __locale_map* m) { return m ? m->name : "C"; }

// The global locale (the one setlocale changes) and LC_GLOBAL_LOCALE.
inline __locale_struct* global_locale() { return &runtime_state.default_locale; }
inline __locale_struct* global_locale_marker() { return reinterpret_cast<__locale_struct*>(intptr_t{-1}); }

// `loc` with LC_GLOBAL_LOCALE replaced by the global locale record.
inline const __locale_struct* resolve_locale(const __locale_struct* loc) {
  return loc == global_locale_marker() ? global_locale() : loc;
}

// Reads a slot of a record that another thread may be replacing.
inline const __locale_map* locale_slot(const __locale_struct* loc, int category) {
  return __atomic_load_n(&loc->__cat[category], __ATOMIC_ACQUIRE);
}

// Looks `key` up in a catalog of the .mo layout; returns the translation
// (and its length in *length when non-null) or null when absent or when
// the entry is malformed.
const char* catalog_lookup(const void* base, size_t size, const char* key, size_t* length = nullptr);

}  // namespace tarn
