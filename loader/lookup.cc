// Symbol lookup through the GNU and ELF hash tables.
#include <elf.h>
#include "loader/module.h"

namespace tarn {
namespace {

uint32_t elf_name_hash(const char* s) {
  uint32_t h = 0;
  for (; *s; s++) {
    h = 16 * h + static_cast<unsigned char>(*s);
    // Copies bits 28-31 into bits 4-7. The originals can stay: the next multiplication by 16
    // shifts them out of 32 bits, and the final mask drops them after the last character.
    h ^= (h >> 24) & 0xf0;
  }
  return h & 0xfffffff;
}

bool same_name(const char* a, const char* b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

constexpr unsigned accepted_types = 1u << STT_NOTYPE | 1u << STT_OBJECT | 1u << STT_FUNC | 1u << STT_COMMON |
                                    1u << STT_TLS;
constexpr unsigned accepted_binds = 1u << STB_GLOBAL | 1u << STB_WEAK | 1u << STB_GNU_UNIQUE;

bool acceptable(const Elf64_Sym& s, bool need_definition) {
  bool tls = ELF64_ST_TYPE(s.st_info) == STT_TLS;
  // An undefined entry with a nonzero value can stand for a function's address in the program, so
  // it counts only when the caller doesn't need a definition.
  if (!s.st_shndx) {
    if (need_definition || tls || !s.st_value) return false;
  } else if (!s.st_value && !tls) {
    return false;  // a TLS symbol at offset 0 is a real definition
  }
  return (accepted_types >> ELF64_ST_TYPE(s.st_info) & 1) && (accepted_binds >> ELF64_ST_BIND(s.st_info) & 1);
}

const Elf64_Sym* gnu_lookup(const module_record* m, const char* name, uint32_t h) {
  uint32_t words = m->gnu_bloom_words, nbuckets = m->gnu_bucket_count;
  if (!words || !nbuckets) return nullptr;
  uint32_t at = h >> 6;
  // Both forms reduce modulo the word count; the mask avoids a division for powers of two: 13
  // gives 5 with 8 words, 1 with 6.
  at = words & (words - 1) ? at % words : at & (words - 1);
  uint64_t word = m->gnu_bloom[at];
  // Either bit being clear proves the name absent, so the chain walk is skipped.
  if (!((word >> (h % 64)) & (word >> ((h >> (m->gnu_bloom_shift & 31)) % 64)) & 1)) return nullptr;
  uint32_t i = m->gnu_buckets[h % nbuckets];
  if (!i) return nullptr;
  // Chain entries start at the first hashed symbol; this bias lets a symbol index address them
  // directly.
  const uint32_t* chain = m->gnu_chain - m->gnu_symbol_offset;
  for (;; i++) {
    uint32_t hv = chain[i];
    // Bit 0 of a stored hash marks the chain's end, so it is ignored here: 0x1235 matches 0x1234.
    // A negative version index has the hidden bit set and is passed over.
    if ((hv | 1) == (h | 1) && !(m->version_index_table && m->version_index_table[i] < 0) &&
        same_name(m->string_table + m->symbol_table[i].st_name, name))
      return &m->symbol_table[i];
    if (hv & 1) return nullptr;
  }
}

const Elf64_Sym* sysv_lookup(const module_record* m, const char* name, uint32_t h) {
  const uint32_t* t = m->sysv_hash_table;
  uint32_t nbuckets = t[0];
  const uint32_t* buckets = t + 2;
  const uint32_t* chains = buckets + nbuckets;
  // Symbol index 0 ends the chain.
  for (uint32_t i = buckets[h % nbuckets]; i; i = chains[i]) {
    if (m->version_index_table && m->version_index_table[i] < 0) continue;
    if (same_name(m->string_table + m->symbol_table[i].st_name, name)) return &m->symbol_table[i];
  }
  return nullptr;
}

}  // namespace

symbol_match lookup_symbol_hashed(module_record* first, const char* name, uint32_t gnu_hash, bool need_definition) {
  uint32_t sysv_hash = 0;
  bool have_sysv = false;
  for (module_record* m = first; m; m = m->next_in_scope) {
    const Elf64_Sym* s = nullptr;
    if (m->gnu_hash_table) {
      s = gnu_lookup(m, name, gnu_hash);
    } else if (m->sysv_hash_table) {
      // Hashed at most once per lookup, and only if some module lacks a GNU table.
      if (!have_sysv) sysv_hash = elf_name_hash(name), have_sysv = true;
      s = sysv_lookup(m, name, sysv_hash);
    }
    // A rejected match doesn't stop the search. The first acceptable one wins, even if weak.
    if (s && acceptable(*s, need_definition)) return {s, m};
  }
  return {nullptr, nullptr};
}

symbol_match lookup_symbol(module_record* first, const char* name, bool need_definition) {
  return lookup_symbol_hashed(first, name, gnu_name_hash(name), need_definition);
}

}  // namespace tarn
