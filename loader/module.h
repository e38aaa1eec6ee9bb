// Loaded ELF modules and the loader's process-wide state.
#pragma once

#include <elf.h>
#include <stddef.h>
#include <stdint.h>
#include <bits/types.h>

namespace tarn {

struct thread_descriptor;

struct tls_image_record {
  tls_image_record* next_image;
  const void* init_image;
  size_t init_length;
  size_t block_size;
  size_t block_align;
  size_t block_offset;
};

struct tlsdesc_record {
  size_t module_id;
  size_t offset;
  tlsdesc_record* next;
};

struct module_record {
  // The first five fields form the debugger's link-map entry.
  unsigned char* load_base;
  char* path_name;
  uintptr_t* dynamic_section;
  module_record* next_module;
  module_record* prev_module;

  const Elf64_Phdr* phdr_table;
  int phdr_count;
  size_t phdr_entry_size;
  const Elf64_Sym* symbol_table;
  const uint32_t* sysv_hash_table;
  const uint32_t* gnu_hash_table;
  // The GNU hash table's parts, found once when the module is read.
  const uint64_t* gnu_bloom;
  const uint32_t* gnu_buckets;
  const uint32_t* gnu_chain;
  uint32_t gnu_bucket_count;
  uint32_t gnu_symbol_offset;
  uint32_t gnu_bloom_words;
  uint32_t gnu_bloom_shift;
  const int16_t* version_index_table;
  const char* string_table;
  module_record* next_in_scope;
  module_record* next_lazy_module;
  uintptr_t* pending_lazy;
  size_t pending_lazy_count;
  unsigned char* mapping_start;
  size_t mapping_length;
  __tarn_dev_t file_device;
  __tarn_ino_t file_inode;
  char relocation_done;
  char constructors_done;
  char mapped_by_kernel;
  char visit_mark;
  char full_deps_built;
  char loaded_at_runtime;
  module_record** dep_list;
  module_record* requested_by;
  size_t direct_dep_count;
  size_t ctor_dep_cursor;
  thread_descriptor* ctor_thread;
  const char* search_path_raw;
  const char* search_path;
  tls_image_record tls_image;
  size_t tls_module_id;
  size_t relro_from;
  size_t relro_to;
  uintptr_t* pending_tls_vectors;
  unsigned char* pending_tls_blocks;
  tlsdesc_record* tlsdesc_records;
  module_record* next_to_finalise;
  const char* lookup_name;
};

static_assert(offsetof(module_record, load_base) == 0);
static_assert(offsetof(module_record, path_name) == 8);
static_assert(offsetof(module_record, dynamic_section) == 16);
static_assert(offsetof(module_record, next_module) == 24);
static_assert(offsetof(module_record, prev_module) == 32);

// Decoded dynamic-section tags 1..36 with a presence bit per tag.
struct dynamic_tags {
  uintptr_t value[37];
  unsigned long long present;
  bool has(int tag) const { return present >> tag & 1; }
};
void decode_dynamic(const uintptr_t* dyn, dynamic_tags& out);
// The first value of a tag outside 1..36 (e.g. DT_GNU_HASH), or `fallback`.
uintptr_t find_dynamic(const uintptr_t* dyn, long tag, uintptr_t fallback = 0);

// Process-wide loader state.
extern module_record loader_record, program_record, vdso_record;
extern module_record* module_list_head;
extern module_record* module_list_tail;
extern module_record* scope_tail;
extern module_record* deferred_list_head;
extern module_record* finalise_list_head;
extern tls_image_record* last_tls_image;
extern size_t tls_modules_so_far;
extern size_t tls_offset_total;
extern size_t tls_max_align;
extern size_t static_tls_modules;
extern const char* env_library_path;
extern const char* system_library_path;
extern const char* preload_list;
extern char list_mode;
extern char runtime_mode;
extern char startup_failed;
extern char noload_mode;
extern void (*report_error)(const char* fmt, ...);
extern module_record* empty_dep_list[1];
extern module_record* static_dep_list[2];

// Loading (module records, dynamic sections, dependencies, scope).
void read_dynamic_section(module_record* m);
void adopt_kernel_mapping(module_record* m);
void donate_gaps(module_record* m);
module_record* load_module(const char* name, module_record* requester);
void load_needed(module_record* m);
void load_needed_all(module_record* first);
// Closes the directories kept open while the program's libraries load.
void forget_search_directories();
void scope_add(module_record* m);
void append_module(module_record* m);
// Libraries mapped at start-up go below this address where there is room.
void place_libraries_below(uintptr_t address);

// Lookup and relocation.
struct symbol_match {
  const Elf64_Sym* symbol;
  module_record* module;
};
symbol_match lookup_symbol(module_record* first, const char* name, bool need_definition);
// The same with the name's GNU hash already known (gnu_name_hash).
symbol_match lookup_symbol_hashed(module_record* first, const char* name, uint32_t gnu_hash, bool need_definition);
constexpr uint32_t gnu_name_hash(const char* s) {
  uint32_t h = 5381;
  for (; *s; s++) h = h * 33 + static_cast<unsigned char>(*s);
  return h;
}
struct lookup_memo;
void relocate_table(module_record* m, const uintptr_t* table, size_t size, int stride, lookup_memo* memo = nullptr);
void relocate_modules(module_record* first);

// Thread-local storage.
struct thread_descriptor;
thread_descriptor* tls_area_layout(unsigned char* area);
void tls_reset();
extern "C" uintptr_t tlsdesc_static_resolver[];
extern "C" uintptr_t tlsdesc_dynamic_resolver[];

// Saved addends of the library's own non-relative REL entries (normally none).
extern uintptr_t* self_rel_addends;

}  // namespace tarn
