// Loading modules by name and their dependencies.
#include <errno.h>
#include "alloc/alloc.h"
#include "loader/module.h"
#include "runtime/syscall.h"
#include "runtime/write.h"

namespace tarn {
namespace {

// Names that denote the library itself: "lib" followed by one of these.
constexpr char self_names[] = "c.pthread.rt.m.dl.util.xnet.";
constinit unsigned self_names_listed = 0;

bool same(const char* a, const char* b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

// Index of the self_names entry that `name` starts with after "lib", or -1.
int self_name_index(const char* name) {
  if (name[0] != 'l' || name[1] != 'i' || name[2] != 'b') return -1;
  const char* rest = name + 3;
  int index = 0;
  for (const char* e = self_names; *e; index++) {
    const char* p = rest;
    const char* q = e;
    while (*q != '.' && *p == *q) p++, q++;
    if (*q == '.' && *p == '.') return index;
    while (*e != '.') e++;
    e++;
  }
  return -1;
}

bool in_load_list(const module_record* m) {
  for (module_record* p = module_list_head; p; p = p->next_module)
    if (p == m) return true;
  return false;
}

}  // namespace

module_record* load_module(const char* name, module_record* requester) {
  if (!*name) {
    set_errno(EINVAL);
    return nullptr;
  }
  int self = self_name_index(name);
  if (self >= 0 || same(name, loader_record.path_name)) {
    if (!in_load_list(&loader_record)) append_module(&loader_record);
    if (list_mode && self >= 0 && !(self_names_listed & (1u << self))) {
      self_names_listed |= 1u << self;
      write_message(1, "\t%s => %s (%p)\n", name, loader_record.path_name, loader_record.load_base);
    }
    return &loader_record;
  }
  // Other libraries: searching and mapping them from files comes with the
  // full loader; until then every other library is reported as missing.
  set_errno(ENOENT);
  return nullptr;
}

void load_needed(module_record* m) {
  if (m->dep_list) return;
  size_t count = 0;
  for (const uintptr_t* d = m->dynamic_section; d[0]; d += 2)
    if (d[0] == DT_NEEDED) count++;
  size_t preloads = 0;
  if (m == &program_record)
    for (module_record* p = m->next_module; p; p = p->next_module) preloads++;
  count += preloads;
  module_record** list;
  if (m == &program_record && count <= 1) {
    list = static_dep_list;
  } else {
    list = static_cast<module_record**>(internal_calloc(count + 1, sizeof(module_record*)));
    if (!list) {
      report_error("Error loading dependencies for %s", m->path_name);
      return;
    }
  }
  size_t n = 0;
  if (m == &program_record)
    for (module_record* p = m->next_module; p && n < preloads; p = p->next_module) list[n++] = p;
  for (const uintptr_t* d = m->dynamic_section; d[0]; d += 2) {
    if (d[0] != DT_NEEDED) continue;
    const char* dep = m->string_table + d[1];
    module_record* r = load_module(dep, m);
    if (!r) {
      report_error("Error loading shared library %s: %m (needed by %s)", dep, m->path_name);
      continue;
    }
    list[n++] = r;
  }
  list[n] = nullptr;
  m->dep_list = list;
  m->direct_dep_count = n;
}

void load_needed_all(module_record* first) {
  if (first->dep_list) return;
  for (module_record* m = first; m; m = m->next_module) load_needed(m);
}

}  // namespace tarn
