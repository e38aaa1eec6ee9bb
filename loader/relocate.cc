// The relocation engine.
#include <elf.h>
#include <errno.h>
#include "alloc/alloc.h"
#include "loader/module.h"
#include "runtime/syscall.h"

namespace tarn {
namespace {

// Base names for which a "64"-suffixed name is accepted as an alias.
constexpr const char* largefile_alias_names[] = {
    "aio_cancel", "aio_error", "aio_fsync", "aio_read", "aio_return", "aio_suspend", "aio_write",
    "alphasort", "creat", "fallocate", "fgetpos", "fopen", "freopen", "fseeko", "fsetpos", "fstat",
    "fstatat", "fstatfs", "fstatvfs", "ftello", "ftruncate", "ftw", "getdents", "getrlimit", "glob",
    "globfree", "lio_listio", "lockf", "lseek", "lstat", "mkostemp", "mkostemps", "mkstemp", "mkstemps",
    "mmap", "nftw", "open", "openat", "posix_fadvise", "posix_fallocate", "pread", "preadv", "prlimit",
    "pwrite", "pwritev", "readdir", "scandir", "sendfile", "setrlimit", "stat", "statfs", "statvfs",
    "tmpfile", "truncate", "versionsort", "__fxstat", "__fxstatat", "__lxstat", "__xstat"};
// The longest base name must fit buf in compatibility_alias with its NUL, so no entry may exceed
// 31 characters.
static_assert(sizeof largefile_alias_names / sizeof largefile_alias_names[0] == 59);

size_t length(const char* s) {
  size_t n = 0;
  while (s[n]) n++;
  return n;
}

// True only when the first n characters of a spell the whole of b: for "open64" and n = 4, "open"
// matches but "openat" does not. A shorter b fails at its NUL, so b is not read past its end.
bool same_prefix(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (a[i] != b[i]) return false;
  return b[n] == 0;
}

// Last resort once a scope search has failed: maps a name such as "lseek64" to the library's own
// "lseek". A null symbol means no alias applies. The shared loader_record is changed meanwhile, so
// no return may come before the restore.
symbol_match compatibility_alias(const char* name) {
  size_t n = length(name);
  module_record* saved = loader_record.next_in_scope;
  loader_record.next_in_scope = nullptr;  // search the library alone
  symbol_match r = {nullptr, nullptr};
  if (n < 16 && same_prefix(name, "readdir64_r", n)) {
    r = lookup_symbol(&loader_record, "readdir_r", true);
  } else if (n > 2 && name[n - 2] == '6' && name[n - 1] == '4') {
    // For "pread64" n is 7, so five characters are compared and copied and the lookup asks for
    // "pread".
    for (const char* base : largefile_alias_names)
      if (same_prefix(name, base, n - 2)) {
        char buf[32];
        for (size_t i = 0; i < n - 2; i++) buf[i] = name[i];
        buf[n - 2] = 0;
        r = lookup_symbol(&loader_record, buf, true);
        break;
      }
  }
  loader_record.next_in_scope = saved;
  return r;
}

void copy_bytes(unsigned char* to, const unsigned char* from, size_t n) {
  for (size_t i = 0; i < n; i++) to[i] = from[i];
}

bool same_name(const char* a, const char* b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

}  // namespace

// The definitions found during one pass of relocate_modules, so that a name
// that many modules refer to (the start files' references, common library
// functions) walks the scope once.  The scope does not change during a
// pass, so an answer stays right until the pass ends.
struct lookup_memo {
  // A name that hashes to an occupied slot overwrites it, which costs a later search but gives no
  // wrong answer.
  static constexpr unsigned size = 64;
  struct entry {
    const char* name;
    uint32_t hash;
    bool need_definition;
    symbol_match def;
  } entries[size];
};

namespace {

// Searches the whole scope before the aliases, so a real definition of "open64" wins over the
// library's "open". Failures are stored too, with a null def.symbol, and spare later references
// both searches.
symbol_match find_definition(const char* name, bool need_definition, lookup_memo* memo) {
  uint32_t h = gnu_name_hash(name);
  lookup_memo::entry* e = nullptr;
  if (memo) {
    e = &memo->entries[(h ^ h >> 6 ^ h >> 12) % lookup_memo::size];
    if (e->name && e->hash == h && e->need_definition == need_definition && same_name(e->name, name)) return e->def;
  }
  symbol_match def = lookup_symbol_hashed(module_list_head, name, h, need_definition);
  if (!def.symbol) def = compatibility_alias(name);
  if (e) *e = {name, h, need_definition, def};
  return def;
}

}  // namespace

// stride is the entry size in words: 2 for REL, whose addend mostly lies at the place itself, and
// 3 for RELA, which carries it in the entry. When report_error returns, the loop goes on, so one
// pass can report several failures.
void relocate_table(module_record* m, const uintptr_t* table, size_t size, int stride, lookup_memo* memo) {
  bool self = m == &loader_record;
  size_t saved_index = 0;
  for (size_t left = size / (stride * sizeof(uintptr_t)); left--; table += stride) {
    // The symbol index is in the upper half of r_info: 0x500000007 is symbol 5, type 7
    // (R_X86_64_JUMP_SLOT).
    uint32_t type = static_cast<uint32_t>(table[1] & 0x7fffffff);
    uint32_t sym_index = static_cast<uint32_t>(table[1] >> 32);
    if (type == R_X86_64_NONE) continue;
    // Stage 1 has applied these to the library; with a REL table, a second pass would add the base
    // twice.
    if (self && type == R_X86_64_RELATIVE) continue;
    auto* place = reinterpret_cast<uintptr_t*>(m->load_base + table[0]);
    uintptr_t addend;
    if (stride == 3) addend = table[2];
    else if (type == R_X86_64_COPY || type == R_X86_64_GLOB_DAT || type == R_X86_64_JUMP_SLOT) addend = 0;
    else if (self && self_rel_addends) addend = self_rel_addends[saved_index++];
    else addend = *place;

    const Elf64_Sym* ref = nullptr;
    const char* name = nullptr;
    symbol_match def = {nullptr, nullptr};
    if (sym_index) {
      ref = &m->symbol_table[sym_index];
      name = m->string_table + ref->st_name;
      if (ELF64_ST_BIND(ref->st_info) == STB_LOCAL) {
        def = {ref, m};
      } else {
        if (type == R_X86_64_COPY) {
          // Starts behind m, which would otherwise find its own object, the one to be filled. The
          // memo is bypassed because its answers come from a search that starts at the list head.
          def = lookup_symbol(m->next_in_scope, name, false);
          if (!def.symbol) def = compatibility_alias(name);
        } else {
          def = find_definition(name, type == R_X86_64_JUMP_SLOT, memo);
        }
        if (!def.symbol) {
          if (!ref->st_shndx && ELF64_ST_BIND(ref->st_info) == STB_WEAK) {
            // Unresolved weak reference: value 0.
          } else if (m->pending_lazy && (type == R_X86_64_GLOB_DAT || type == R_X86_64_JUMP_SLOT)) {
            // Put off rather than failed: three words in RELA layout, whatever the stride, so
            // pending_lazy needs room for three words per deferred entry.
            uintptr_t* p = m->pending_lazy + 3 * m->pending_lazy_count++;
            p[0] = table[0];
            p[1] = table[1];
            p[2] = addend;
            continue;
          } else {
            report_error("Error relocating %s: %s: symbol not found", m->path_name, name);
            continue;
          }
        }
      }
    }
    module_record* d = def.module ? def.module : m;
    uintptr_t S = def.symbol ? reinterpret_cast<uintptr_t>(def.module->load_base) + def.symbol->st_value : 0;
    // For a TLS symbol st_value is an offset within its module's block, so the base must not be
    // added.
    uintptr_t V = def.symbol ? def.symbol->st_value : 0;

    switch (type) {
      case R_X86_64_64:
      case R_X86_64_GLOB_DAT:
      case R_X86_64_JUMP_SLOT:
        *place = S + addend;
        break;
      case R_X86_64_PC32:
        *reinterpret_cast<uint32_t*>(place) = static_cast<uint32_t>(S + addend - reinterpret_cast<uintptr_t>(place));
        break;
      case R_X86_64_COPY:
        if (def.symbol) {
          // Never read past the library's object when it is the smaller one.
          size_t n = ref->st_size < def.symbol->st_size ? ref->st_size : def.symbol->st_size;
          copy_bytes(reinterpret_cast<unsigned char*>(place), reinterpret_cast<const unsigned char*>(S), n);
        }
        break;
      case R_X86_64_RELATIVE:
        *place = reinterpret_cast<uintptr_t>(m->load_base) + addend;
        break;
      case R_X86_64_DTPMOD64:
        *place = d->tls_module_id;
        break;
      case R_X86_64_DTPOFF64:
        *place = V + addend;
        break;
      case R_X86_64_TPOFF64:
        // Initial-exec code reaches its variable at a fixed distance from the thread pointer,
        // which only modules in the static TLS area have.
        if (d->tls_module_id > static_tls_modules) {
          report_error("Error relocating %s: %s: initial-exec TLS resolves to dynamic definition in %s", m->path_name,
                       name ? name : "(local)", d->path_name);
          continue;
        }
        *place = V + addend - d->tls_image.block_offset;
        break;
      case R_X86_64_TLSDESC: {
        // In a REL table the addend sits in the descriptor's second word, so it must be read
        // before place[1] is overwritten.
        if (stride == 2) addend = place[1];
        if (d->tls_module_id <= static_tls_modules) {
          place[0] = reinterpret_cast<uintptr_t>(tlsdesc_static_resolver);
          // Static blocks lie below the thread pointer: block_offset 32, value 8 and addend 0 give
          // -24.
          place[1] = V + addend - d->tls_image.block_offset;
        } else {
          auto* rec = static_cast<tlsdesc_record*>(internal_malloc(sizeof(tlsdesc_record)));
          if (!rec) {
            report_error("Error relocating %s: cannot allocate TLSDESC for %s", m->path_name, name ? name : "(local)");
            break;
          }
          rec->module_id = d->tls_module_id;
          rec->offset = V + addend;
          // place[1] keeps pointing at rec, so the record must outlive the last use of this
          // descriptor; the list on m is how it can be found again.
          rec->next = m->tlsdesc_records;
          m->tlsdesc_records = rec;
          place[0] = reinterpret_cast<uintptr_t>(tlsdesc_dynamic_resolver);
          place[1] = reinterpret_cast<uintptr_t>(rec);
        }
        break;
      }
      default:
        report_error("Error relocating %s: unsupported relocation type %d", m->path_name, static_cast<int>(type));
        break;
    }
  }
}

void relocate_modules(module_record* first) {
  lookup_memo memo;
  for (auto& e : memo.entries) e.name = nullptr;
  for (module_record* m = first; m; m = m->next_module) {
    if (m->relocation_done) continue;
    dynamic_tags t;
    decode_dynamic(m->dynamic_section, t);
    unsigned char* base = m->load_base;
    if (t.has(DT_JMPREL))
      relocate_table(m, reinterpret_cast<const uintptr_t*>(base + t.value[DT_JMPREL]), t.value[DT_PLTRELSZ],
                     t.value[DT_PLTREL] == DT_RELA ? 3 : 2, &memo);
    if (t.has(DT_REL)) relocate_table(m, reinterpret_cast<const uintptr_t*>(base + t.value[DT_REL]), t.value[DT_RELSZ], 2, &memo);
    if (t.has(DT_RELA))
      relocate_table(m, reinterpret_cast<const uintptr_t*>(base + t.value[DT_RELA]), t.value[DT_RELASZ], 3, &memo);
    if (m != &loader_record && t.has(DT_RELR)) {
      auto* r = reinterpret_cast<const uintptr_t*>(base + t.value[DT_RELR]);
      uintptr_t* where = nullptr;
      uintptr_t b = reinterpret_cast<uintptr_t>(base);
      for (size_t n = t.value[DT_RELRSZ] / 8; n--; r++) {
        uintptr_t e = *r;
        // An even entry is an address; an odd one is a bitmap for the next 63 words. After address
        // 0x1000, the bitmap 0xb (bits 1 and 3 beside the tag) relocates 0x1008 and 0x1018.
        if (!(e & 1)) {
          where = reinterpret_cast<uintptr_t*>(b + e);
          *where++ += b;
        } else {
          for (int bit = 1; bit < 64; bit++)
            if (e >> bit & 1) where[bit - 1] += b;
          where += 63;
        }
      }
    }
    // During stage 2 the library is alone in the list and may be relocated again later, so its
    // RELRO pages must stay writable.
    bool self_only = m == &loader_record && module_list_head == &loader_record;
    if (!self_only && m->relro_from != m->relro_to) {
      // Comes after all tables of m, as they may write into this range.
      long r = sys(SYS_mprotect, base + m->relro_from, m->relro_to - m->relro_from, 1 /* PROT_READ */);
      if (r < 0 && r != -ENOSYS) {
        set_errno(static_cast<int>(-r));
        report_error("Error relocating %s: RELRO protection failed: %m", m->path_name);
      }
    }
    m->relocation_done = 1;
  }
}

}  // namespace tarn
