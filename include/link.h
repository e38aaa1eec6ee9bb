/*
 * Describes loaded ELF objects in two ways: a callback walk over their program headers, and a
 * linked map for debuggers.
 */
#ifndef _LINK_H
#define _LINK_H

#include <features.h>
#include <elf.h>

#ifndef __TARN_SIZE_T_DEFINED
#define __TARN_SIZE_T_DEFINED
typedef __SIZE_TYPE__ size_t;
#endif

/* Pastes the 64-bit prefix on, so ElfW(Phdr) becomes Elf64_Phdr. */
#define ElfW(type) Elf64_ ## type

typedef Elf64_Half Elf_Symndx;

struct dl_phdr_info {
  Elf64_Addr dlpi_addr;
  const char *dlpi_name;
  const Elf64_Phdr *dlpi_phdr;
  Elf64_Half dlpi_phnum;
  unsigned long long dlpi_adds;
  unsigned long long dlpi_subs;
  size_t dlpi_tls_modid;
  void *dlpi_tls_data;
};

struct link_map {
  Elf64_Addr l_addr;
  char *l_name;
  Elf64_Dyn *l_ld;
  struct link_map *l_next, *l_prev;
};

struct r_debug {
  int r_version;
  struct link_map *r_map;
  /* A debugger sets a breakpoint here and reads r_state when it is hit. */
  Elf64_Addr r_brk;
  enum { RT_CONSISTENT, RT_ADD, RT_DELETE } r_state;
  Elf64_Addr r_ldbase;
};

__TARN_BEGIN_DECLS
int dl_iterate_phdr(int (*)(struct dl_phdr_info *, size_t, void *), void *);
__TARN_END_DECLS

#endif
