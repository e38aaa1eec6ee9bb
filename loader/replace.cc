// Notes whether the program replaced the allocator.
#include "loader/replace.h"

#include "loader/module.h"

namespace tarn {

// The allocator may define these itself; these weak definitions serve when
// it does not.
__attribute__((weak)) char malloc_replaced = 0;
__attribute__((weak)) char aligned_alloc_replaced = 0;

namespace {

bool replaced(const char* name) {
  symbol_match from_program = lookup_symbol(module_list_head, name, true);
  if (!from_program.symbol) return false;
  return from_program.module != &loader_record;
}

}  // namespace

void set_malloc_replacement_flags() {
  malloc_replaced = replaced("malloc");
  aligned_alloc_replaced = replaced("aligned_alloc");
}

}  // namespace tarn
