// Module records: dynamic sections, kernel-mapped modules, gap donation,
// the load order and the global scope.
#include <elf.h>
#include "loader/module.h"

namespace tarn {

// The allocator takes donated page tails; its own definition replaces this
// default, which keeps them unused.
__attribute__((weak)) void adopt_gap(uintptr_t, uintptr_t) {}

namespace {
constexpr uintptr_t page_size = 4096;

const Elf64_Phdr* phdr_at(const module_record* m, int i) {
  return reinterpret_cast<const Elf64_Phdr*>(reinterpret_cast<const unsigned char*>(m->phdr_table) +
                                             i * m->phdr_entry_size);
}
}  // namespace

// Keeps tags 1 to 36, indexed by number, and skips higher ones. When a tag repeats the last value
// wins, so DT_NEEDED entries have to be read from the section itself.
void decode_dynamic(const uintptr_t* dyn, dynamic_tags& out) {
  out.present = 0;
  for (int i = 0; i < 37; i++) out.value[i] = 0;
  for (; dyn[0]; dyn += 2)
    if (dyn[0] >= 1 && dyn[0] <= 36) {
      out.value[dyn[0]] = dyn[1];
      out.present |= 1ULL << dyn[0];
    }
}

// Returns the first match, unlike decode_dynamic, and also serves tags above 36.
uintptr_t find_dynamic(const uintptr_t* dyn, long tag, uintptr_t fallback) {
  for (; dyn[0]; dyn += 2)
    if (static_cast<long>(dyn[0]) == tag) return dyn[1];
  return fallback;
}

void read_dynamic_section(module_record* m) {
  dynamic_tags t;
  decode_dynamic(m->dynamic_section, t);
  unsigned char* base = m->load_base;
  m->symbol_table = reinterpret_cast<const Elf64_Sym*>(base + t.value[DT_SYMTAB]);
  m->string_table = reinterpret_cast<const char*>(base + t.value[DT_STRTAB]);
  if (t.has(DT_HASH)) m->sysv_hash_table = reinterpret_cast<const uint32_t*>(base + t.value[DT_HASH]);
  if (t.has(DT_RPATH)) m->search_path_raw = m->string_table + t.value[DT_RPATH];
  // Assigned after DT_RPATH, so DT_RUNPATH wins when a module has both.
  if (t.has(DT_RUNPATH)) m->search_path_raw = m->string_table + t.value[DT_RUNPATH];
  // The table is four header words, 64-bit bloom words, buckets, then chains; each pointer starts
  // where the previous array ends.
  if (uintptr_t g = find_dynamic(m->dynamic_section, DT_GNU_HASH)) {
    const uint32_t* h = reinterpret_cast<const uint32_t*>(base + g);
    m->gnu_hash_table = h;
    m->gnu_bucket_count = h[0];
    m->gnu_symbol_offset = h[1];
    m->gnu_bloom_words = h[2];
    m->gnu_bloom_shift = h[3];
    m->gnu_bloom = reinterpret_cast<const uint64_t*>(h + 4);
    m->gnu_buckets = reinterpret_cast<const uint32_t*>(m->gnu_bloom + h[2]);
    m->gnu_chain = m->gnu_buckets + h[0];
  }
  if (uintptr_t v = find_dynamic(m->dynamic_section, DT_VERSYM))
    m->version_index_table = reinterpret_cast<const int16_t*>(base + v);
}

void adopt_kernel_mapping(module_record* m) {
  uintptr_t low = ~static_cast<uintptr_t>(0), high = 0;
  for (int i = 0; i < m->phdr_count; i++) {
    const Elf64_Phdr* ph = phdr_at(m, i);
    switch (ph->p_type) {
      case PT_DYNAMIC:
        m->dynamic_section = reinterpret_cast<uintptr_t*>(m->load_base + ph->p_vaddr);
        break;
      case PT_GNU_RELRO:
        m->relro_from = ph->p_vaddr & ~(page_size - 1);
        // Rounded down so that data sharing the last page stays writable: 0x2f0 bytes from 0x3d10
        // give 0x3000 to 0x4000, and a region ending at 0x4010 would also stop at 0x4000.
        m->relro_to = (ph->p_vaddr + ph->p_memsz) & ~(page_size - 1);
        break;
      case PT_LOAD:
        if (ph->p_vaddr < low) low = ph->p_vaddr;
        if (ph->p_vaddr + ph->p_memsz > high) high = ph->p_vaddr + ph->p_memsz;
        break;
    }
  }
  low &= ~(page_size - 1);
  high = (high + page_size - 1) & ~(page_size - 1);
  m->mapping_start = m->load_base + low;
  m->mapping_length = high - low;
  m->mapped_by_kernel = 1;
}

void donate_gaps(module_record* m) {
  uintptr_t base = reinterpret_cast<uintptr_t>(m->load_base);
  uintptr_t rfrom = base + m->relro_from, rto = base + m->relro_to;
  // Keeps relro pages out of a gap, since they become read-only. A segment from 0x4e10 to 0x5230
  // has gaps 0x4000-0x4e10 and 0x5230-0x6000; with relro 0x4000-0x5000 the first becomes
  // 0x5000-0x4000 and is dropped.
  auto give = [&](uintptr_t a, uintptr_t b) {
    if (rfrom != rto) {
      if (a >= rfrom && a < rto) a = rto;
      if (b > rfrom && b <= rto) b = rfrom;
    }
    if (a < b) adopt_gap(a, b);
  };
  for (int i = 0; i < m->phdr_count; i++) {
    const Elf64_Phdr* ph = phdr_at(m, i);
    // The allocator will write to these bytes, so the segment must be both readable and writable.
    if (ph->p_type != PT_LOAD || (ph->p_flags & (PF_R | PF_W)) != (PF_R | PF_W)) continue;
    uintptr_t start = base + ph->p_vaddr, end = start + ph->p_memsz;
    give(start & ~(page_size - 1), start);
    give(end, (end + page_size - 1) & ~(page_size - 1));
  }
}

void append_module(module_record* m) {
  m->prev_module = module_list_tail;
  m->next_module = nullptr;
  if (module_list_tail) module_list_tail->next_module = m;
  else module_list_head = m;
  module_list_tail = m;
}

void scope_add(module_record* m) {
  // The tail's link is null, like that of a module outside the scope, hence the second test.
  // Without it the tail could be linked to itself and a walk would not end.
  if (m->next_in_scope || m == scope_tail) return;
  scope_tail->next_in_scope = m;
  scope_tail = m;
}

}  // namespace tarn
