// The loader's first stage: runs before the library is relocated, so it may
// use only the stack and position-relative addresses (no global data that
// needs relocation, no calls through the procedure linkage table).
#include <elf.h>
#include <stdint.h>

extern "C" [[noreturn]] void loader_stage2(uintptr_t base, uintptr_t* sp);

extern "C" __attribute__((visibility("hidden"), noreturn, used)) void loader_stage1(uintptr_t* sp,
                                                                                  uintptr_t* dynv) {
  uintptr_t argc = sp[0];
  uintptr_t* p = sp + 1 + argc + 1;
  while (*p) p++;
  uintptr_t* auxv = p + 1;

  uintptr_t aux[32];
  for (int i = 0; i < 32; i++) {
    aux[i] = 0;
    asm volatile("" ::: "memory");
  }
  for (uintptr_t* a = auxv; a[0]; a += 2)
    if (a[0] < 32) aux[a[0]] = a[1];

  uintptr_t dyn[37];
  for (int i = 0; i < 37; i++) {
    dyn[i] = 0;
    asm volatile("" ::: "memory");
  }
  for (uintptr_t* d = dynv; d[0]; d += 2)
    if (d[0] < 37) dyn[d[0]] = d[1];

  uintptr_t base = aux[AT_BASE];
  if (!base) {
    // Started as the program itself: the base follows from PT_DYNAMIC.
    auto* ph = reinterpret_cast<const unsigned char*>(aux[AT_PHDR]);
    for (uintptr_t i = 0; i < aux[AT_PHNUM]; i++, ph += aux[AT_PHENT]) {
      auto* h = reinterpret_cast<const Elf64_Phdr*>(ph);
      if (h->p_type == PT_DYNAMIC) {
        base = reinterpret_cast<uintptr_t>(dynv) - h->p_vaddr;
        break;
      }
    }
  }

  if (dyn[DT_REL]) {
    auto* r = reinterpret_cast<const uintptr_t*>(base + dyn[DT_REL]);
    for (uintptr_t n = dyn[DT_RELSZ] / 16; n--; r += 2)
      if ((r[1] & 0x7fffffff) == R_X86_64_RELATIVE) *reinterpret_cast<uintptr_t*>(base + r[0]) += base;
  }
  if (dyn[DT_RELA]) {
    auto* r = reinterpret_cast<const uintptr_t*>(base + dyn[DT_RELA]);
    for (uintptr_t n = dyn[DT_RELASZ] / 24; n--; r += 3)
      if ((r[1] & 0x7fffffff) == R_X86_64_RELATIVE) *reinterpret_cast<uintptr_t*>(base + r[0]) = base + r[2];
  }
  if (dyn[DT_RELR]) {
    auto* r = reinterpret_cast<const uintptr_t*>(base + dyn[DT_RELR]);
    uintptr_t* where = nullptr;
    for (uintptr_t n = dyn[DT_RELRSZ] / 8; n--; r++) {
      uintptr_t e = *r;
      if (!(e & 1)) {
        where = reinterpret_cast<uintptr_t*>(base + e);
        *where++ += base;
      } else {
        for (int bit = 1; bit < 64; bit++)
          if (e >> bit & 1) where[bit - 1] += base;
        where += 63;
      }
    }
  }

  // Reach stage 2 through an address computed now, so that none of it is
  // scheduled ahead of the relocations above.
  void (*stage2)(uintptr_t, uintptr_t*);
  asm volatile("lea loader_stage2(%%rip), %0" : "=r"(stage2) : : "memory");
  stage2(base, sp);
  __builtin_unreachable();
}
