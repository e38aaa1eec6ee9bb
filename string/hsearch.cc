// hcreate, hsearch, hdestroy and their re-entrant forms: an open-addressing
// hash table of string keys with triangular probing over a power-of-two
// array, grown when three quarters full.
#define _GNU_SOURCE 1
#include <search.h>
#include <stdlib.h>
#include <bits/errno.h>

#include "runtime/syscall.h"

struct __tarn_hsearch_table {
  ENTRY *entries;
  size_t mask;  // size - 1; the size is a power of two
  size_t used;
};

namespace tarn {
namespace {

using hsearch_table = __tarn_hsearch_table;

constexpr size_t minimum_size = 8;

size_t key_hash(const char *key) {
  unsigned long hash = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; p++) hash = hash * 31 + *p;
  return hash;
}

bool same_key(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

// The least power of two that is at least 8 and at least `nel`.
size_t table_size_for(size_t nel) {
  constexpr size_t cap = (size_t)1 << 63;
  if (nel > cap) nel = cap;
  size_t size = minimum_size;
  while (size < nel) size <<= 1;
  return size;
}

// The entry holding `key`, or the free entry where it would go.
ENTRY *probe(ENTRY *entries, size_t mask, const char *key) {
  size_t position = key_hash(key);
  for (size_t step = 1;; step++) {
    ENTRY *e = &entries[position & mask];
    if (!e->key || same_key(e->key, key)) return e;
    position += step;
  }
}

// Moves the table to a new entry array of the size for `nel`; on failure
// the table is unchanged.
bool resize(hsearch_table *table, size_t nel) {
  size_t size = table_size_for(nel);
  ENTRY *fresh = static_cast<ENTRY *>(calloc(size, sizeof(ENTRY)));
  if (!fresh) return false;
  if (ENTRY *old = table->entries) {
    for (size_t i = 0; i <= table->mask; i++)
      if (old[i].key) *probe(fresh, size - 1, old[i].key) = old[i];
    free(old);
  }
  table->entries = fresh;
  table->mask = size - 1;
  return true;
}

hsearch_table *create(size_t nel) {
  hsearch_table *table = static_cast<hsearch_table *>(malloc(sizeof(hsearch_table)));
  if (!table) return nullptr;
  table->entries = nullptr;
  table->mask = 0;
  table->used = 0;
  if (!resize(table, nel)) {
    free(table);
    return nullptr;
  }
  return table;
}

void destroy(hsearch_table *table) {
  if (!table) return;
  free(table->entries);
  free(table);
}

ENTRY *search(hsearch_table *table, ENTRY item, ACTION action) {
  ENTRY *e = probe(table->entries, table->mask, item.key);
  if (e->key) return e;
  if (action != ENTER) {
    set_errno(ESRCH);
    return nullptr;
  }
  *e = item;
  table->used++;
  if (table->used > table->mask - table->mask / 4) {
    if (!resize(table, 2 * table->used)) {
      table->used--;
      e->key = nullptr;
      return nullptr;
    }
    e = probe(table->entries, table->mask, item.key);
  }
  return e;
}

// The table behind hcreate, hsearch and hdestroy.
constinit hsearch_table *process_table = nullptr;

}  // namespace
}  // namespace tarn

extern "C" int hcreate_r(size_t nel, struct hsearch_data *data) noexcept {
  if (!data || data->__table) {
    tarn::set_errno(EINVAL);
    return 0;
  }
  data->__table = tarn::create(nel);
  return data->__table != nullptr;
}

extern "C" void hdestroy_r(struct hsearch_data *data) noexcept {
  if (!data) return;
  tarn::destroy(data->__table);
  data->__table = nullptr;
}

extern "C" int hsearch_r(ENTRY item, ACTION action, ENTRY **result, struct hsearch_data *data) noexcept {
  if (!data || !data->__table) {
    *result = nullptr;
    tarn::set_errno(EINVAL);
    return 0;
  }
  *result = tarn::search(data->__table, item, action);
  return *result != nullptr;
}

extern "C" int hcreate(size_t nel) noexcept {
  if (tarn::process_table) return 0;
  tarn::process_table = tarn::create(nel);
  return tarn::process_table != nullptr;
}

extern "C" void hdestroy(void) noexcept {
  tarn::destroy(tarn::process_table);
  tarn::process_table = nullptr;
}

extern "C" ENTRY *hsearch(ENTRY item, ACTION action) noexcept {
  if (!tarn::process_table) return nullptr;
  return tarn::search(tarn::process_table, item, action);
}
