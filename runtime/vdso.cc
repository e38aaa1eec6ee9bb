// Symbol lookup in the kernel's vDSO image.
#include "runtime/vdso.h"

#include <elf.h>
#include <stdint.h>
#include "runtime/state.h"

namespace tarn {
namespace {

// The loop stops at the first difference or at the end of a, so the last comparison is true only
// if both strings ended together.
bool same_name(const char* a, const char* b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

}  // namespace

// Works in three passes: the auxiliary vector gives the image address, the program headers give
// the load bias and dynamic section, and a linear scan of the symbol table finds the name. Null
// comes back as soon as one of these yields nothing usable.
void* vdso_symbol(const char* version, const char* name) {
  uintptr_t image = 0;
  if (uintptr_t* a = runtime_state.aux_vector)
    for (; a[0]; a += 2)
      if (a[0] == AT_SYSINFO_EHDR) image = a[1];
  if (!image) return nullptr;
  auto* eh = reinterpret_cast<const Elf64_Ehdr*>(image);
  auto* ph = reinterpret_cast<const unsigned char*>(image + eh->e_phoff);
  uintptr_t bias = 0;
  const Elf64_Dyn* dyn = nullptr;
  bool have_load = false;
  for (int i = 0; i < eh->e_phnum; i++) {
    auto* p = reinterpret_cast<const Elf64_Phdr*>(ph + i * eh->e_phentsize);
    if (p->p_type == PT_LOAD && !have_load) {
      // The bias turns link-time addresses into run-time ones. With the image at 0x7000 and a
      // first segment of offset 0 and address 0x1000, it is 0x6000, so a symbol value of 0x1234
      // becomes 0x7234.
      bias = image + p->p_offset - p->p_vaddr;
      have_load = true;
    } else if (p->p_type == PT_DYNAMIC) {
      dyn = reinterpret_cast<const Elf64_Dyn*>(image + p->p_offset);
    }
  }
  if (!have_load || !dyn) return nullptr;
  const char* strings = nullptr;
  const Elf64_Sym* syms = nullptr;
  const uint32_t* hash = nullptr;
  const uint16_t* versym = nullptr;
  const unsigned char* verdef = nullptr;
  for (; dyn->d_tag; dyn++) {
    // The entries hold link-time addresses, hence the bias. The sum means something only for the
    // address tags picked out below.
    uintptr_t v = bias + dyn->d_un.d_ptr;
    switch (dyn->d_tag) {
      case DT_STRTAB: strings = reinterpret_cast<const char*>(v); break;
      case DT_SYMTAB: syms = reinterpret_cast<const Elf64_Sym*>(v); break;
      case DT_HASH: hash = reinterpret_cast<const uint32_t*>(v); break;
      case DT_VERSYM: versym = reinterpret_cast<const uint16_t*>(v); break;
      case DT_VERDEF: verdef = reinterpret_cast<const unsigned char*>(v); break;
    }
  }
  if (!strings || !syms || !hash) return nullptr;
  // Without the definitions a version index cannot be turned into a name, so symbols are then
  // matched by name alone.
  if (!verdef) versym = nullptr;
  // The second word of a DT_HASH table is its chain count, which equals the number of symbols; the
  // hash chains themselves are not used.
  for (uint32_t i = 0; i < hash[1]; i++) {
    const Elf64_Sym& s = syms[i];
    unsigned type = ELF64_ST_TYPE(s.st_info), bind = ELF64_ST_BIND(s.st_info);
    if (!((1u << type) & ((1u << STT_NOTYPE) | (1u << STT_OBJECT) | (1u << STT_FUNC) | (1u << STT_COMMON))))
      continue;
    if (!((1u << bind) & ((1u << STB_GLOBAL) | (1u << STB_WEAK) | (1u << STB_GNU_UNIQUE)))) continue;
    // Section index 0 marks a symbol that is referred to but not defined here.
    if (!s.st_shndx || !same_name(strings + s.st_name, name)) continue;
    if (versym) {
      // The top bit is the hidden flag and not part of the version index.
      unsigned idx = versym[i] & 0x7fff;
      bool ok = false;
      // Records are linked by byte offsets, with 0 ending the chain. The base record names the
      // image itself, not a symbol version, and is passed over.
      for (const unsigned char* d = verdef;;) {
        auto* vd = reinterpret_cast<const Elf64_Verdef*>(d);
        if (!(vd->vd_flags & VER_FLG_BASE) && (vd->vd_ndx & 0x7fff) == idx) {
          auto* aux = reinterpret_cast<const Elf64_Verdaux*>(d + vd->vd_aux);
          ok = same_name(strings + aux->vda_name, version);
          break;
        }
        if (!vd->vd_next) break;
        d += vd->vd_next;
      }
      if (!ok) continue;
    }
    return reinterpret_cast<void*>(bias + s.st_value);
  }
  return nullptr;
}

}  // namespace tarn
