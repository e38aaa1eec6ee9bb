// Lookups in .mo catalogs and the translation of the library's own English
// messages through a locale's catalogs.
#include <string.h>

#include "locale/locale_map.h"
#include "runtime/strerror.h"

namespace tarn {
namespace {

constexpr uint32_t mo_magic = 0x950412de;

inline uint32_t read_word(const unsigned char* p, bool swapped) {
  uint32_t w;
  memcpy(&w, p, 4);
  return swapped ? __builtin_bswap32(w) : w;
}

// The string of table entry `i` (length, offset), or null when it does not
// lie wholly inside the catalog with its terminating NUL.
const char* entry_string(const unsigned char* b, size_t size, uint32_t table, uint32_t i, bool swapped,
                         size_t* length) {
  const unsigned char* e = b + table + size_t{8} * i;
  uint32_t len = read_word(e, swapped), off = read_word(e + 4, swapped);
  if (off >= size || len >= size - off || b[off + len] != 0) return nullptr;
  if (length) *length = len;
  return reinterpret_cast<const char*>(b + off);
}

}  // namespace

const char* catalog_lookup(const void* base, size_t size, const char* key, size_t* length) {
  const unsigned char* b = static_cast<const unsigned char*>(base);
  if (!b || size < 20) return nullptr;
  bool swapped = read_word(b, false) != mo_magic;
  uint32_t n = read_word(b + 8, swapped), o = read_word(b + 12, swapped), t = read_word(b + 16, swapped);
  // Both tables of n entries of 8 bytes must fit inside the file.
  if (n >= size / 8 || o > size - size_t{8} * n || t > size - size_t{8} * n || (o | t) % 4) return nullptr;
  uint32_t lo = 0, count = n;
  while (count) {
    uint32_t probe = lo + count / 2;
    const char* s = entry_string(b, size, o, probe, swapped, nullptr);
    if (!s) return nullptr;
    int c = strcmp(key, s);
    if (c == 0) return entry_string(b, size, t, probe, swapped, length);
    if (count == 1) return nullptr;
    if (c < 0) {
      count /= 2;
    } else {
      lo += count / 2;
      count -= count / 2;
    }
  }
  return nullptr;
}

const char* translate_item(const char* message, int category, locale_t loc) {
  if (!loc || static_cast<unsigned>(category) >= locale_category_count) return message;
  const __locale_map* m = locale_slot(resolve_locale(loc), category);
  if (!m) return message;
  const char* t = catalog_lookup(m->map, m->map_size, message);
  return t ? t : message;
}

}  // namespace tarn
