// Mapping an ELF shared library (or program) from an open file.
#include <elf.h>
#include <errno.h>
#include <string.h>
#include "alloc/alloc.h"
#include "loader/module.h"
#include "runtime/syscall.h"
#include "thread/lifecycle.h"

namespace tarn {

namespace {

constexpr uintptr_t page = 4096;
constexpr size_t header_buffer_size = 960;
// Writable file mappings up to this size get their private copies at once:
// relocation writes nearly every page of a small data segment (the global
// offset table, relocated pointers, the zeroed tail), and taking a
// copy-on-write fault for each page costs more than the kernel copying
// them in the mapping call.
constexpr size_t populate_limit = 4 * page;
// The read-only first mapping of a library placed at start-up is filled in
// up to this size, the span the kernel itself maps around one fault.
constexpr size_t head_populate_limit = 16 * page;
constexpr int map_populate = 0x8000;
constexpr int map_fixed_noreplace = 0x100000;

// At start-up the libraries go one below the other, as the kernel would
// place them: the lowest address mapped so far, or 0.
constinit uintptr_t placement_below = 0;

// A part of an image that needs a mapping of its own after the first:
// a segment at another file offset, or the zero pages after a segment.
struct image_piece {
  uintptr_t from, to;
  uintptr_t offset;
  int prot;
  bool anonymous;
};
constexpr int max_pieces = 8;

int prot_of(uint32_t flags) {
  return (flags & PF_R ? 1 : 0) | (flags & PF_W ? 2 : 0) | (flags & PF_X ? 4 : 0);
}

long map(void* addr, size_t len, int prot, int flags, int fd, long off) {
  return sys(SYS_mmap, addr, len, prot, flags, fd, off);
}

// Maps an image at `start` from free address space only, each part with a
// mapping of its own, so that none replaces another: the first mapping
// [low_page, head_end) from the file, then `pieces` in order.  Returns
// false, with nothing left mapped, when any part of the range is taken.
bool map_placed(unsigned char* start, uintptr_t low_page, uintptr_t head_end, uintptr_t low_offset, int low_prot,
                const image_piece* pieces, int count, int fd) {
  size_t head = head_end - low_page;
  int flags = 2 /* MAP_PRIVATE */ | map_fixed_noreplace | (head <= head_populate_limit ? map_populate : 0);
  long r = map(start, head, low_prot, flags, fd, static_cast<long>(low_offset));
  if (r != reinterpret_cast<long>(start)) {
    if (!is_error_result(r)) sys(SYS_munmap, r, head);
    return false;
  }
  unsigned char* base = start - low_page;
  for (int k = 0; k < count; k++) {
    const image_piece& p = pieces[k];
    size_t len = p.to - p.from;
    flags = 2 /* MAP_PRIVATE */ | map_fixed_noreplace;
    if (p.anonymous) flags |= 0x20 /* MAP_ANONYMOUS */;
    else if ((p.prot & 2) && len <= populate_limit) flags |= map_populate;
    long q = map(base + p.from, len, p.prot, flags, p.anonymous ? -1 : fd, static_cast<long>(p.offset));
    if (q != reinterpret_cast<long>(base + p.from)) {
      if (!is_error_result(q)) sys(SYS_munmap, q, len);
      sys(SYS_munmap, start, p.from - low_page);
      return false;
    }
  }
  return true;
}

bool valid_header(const Elf64_Ehdr* eh) {
  const unsigned char* id = eh->e_ident;
  return id[EI_MAG0] == ELFMAG0 && id[EI_MAG1] == ELFMAG1 && id[EI_MAG2] == ELFMAG2 && id[EI_MAG3] == ELFMAG3 &&
         id[EI_CLASS] == ELFCLASS64 && id[EI_DATA] == ELFDATA2LSB && id[EI_VERSION] == EV_CURRENT &&
         eh->e_machine == EM_X86_64 && eh->e_version == EV_CURRENT &&
         (eh->e_type == ET_EXEC || eh->e_type == ET_DYN);
}

}  // namespace

// Whether the file open on `fd` starts with an ELF header this loader can
// map (64-bit, little-endian, x86-64, current version, program or library).
// Reads the first bytes of the file into `buf` (960 bytes); returns the
// count, or -1 when the file is not one this loader can map.
long read_module_header(int fd, unsigned char* buf) {
  long got = sys(SYS_read, fd, buf, header_buffer_size);
  if (got < 0) {
    set_errno(static_cast<int>(-got));
    return -1;
  }
  auto* eh = reinterpret_cast<const Elf64_Ehdr*>(buf);
  if (got < static_cast<long>(sizeof(Elf64_Ehdr)) || !valid_header(eh) ||
      (eh->e_phnum && eh->e_phentsize < sizeof(Elf64_Phdr))) {
    set_errno(ENOEXEC);
    return -1;
  }
  return got;
}

// Maps the file open on `fd` into `m` (load_base, mapping, program headers,
// dynamic section, TLS template, RELRO range).  Returns the mapping start or
// null with errno set.
// `buf` may hold the file's first `got` bytes already (read_module_header);
// with `got` 0 they are read here.
unsigned char* map_module_file(int fd, module_record* m, unsigned char* buf, long got) {
  if (got <= 0) {
    got = read_module_header(fd, buf);
    if (got < 0) return nullptr;
  }
  // Only a 64-bit little-endian x86-64 file of the current version is
  // ours (read_module_header); anything else (a 32-bit or foreign library
  // on the search path) is rejected so that the search goes on.
  auto* eh = reinterpret_cast<const Elf64_Ehdr*>(buf);
  size_t ph_size = static_cast<size_t>(eh->e_phentsize) * eh->e_phnum;
  unsigned char* ph_bytes;
  unsigned char* heap_buffer = nullptr;
  if (ph_size > header_buffer_size - sizeof(Elf64_Ehdr)) {
    heap_buffer = static_cast<unsigned char*>(internal_malloc(ph_size));
    if (!heap_buffer) {
      set_errno(ENOMEM);
      return nullptr;
    }
    if (sys(SYS_pread64, fd, heap_buffer, ph_size, eh->e_phoff) != static_cast<long>(ph_size)) {
      internal_free(heap_buffer);
      set_errno(ENOEXEC);
      return nullptr;
    }
    ph_bytes = heap_buffer;
  } else if (eh->e_phoff > static_cast<size_t>(got) || ph_size > static_cast<size_t>(got) - eh->e_phoff) {
    ph_bytes = buf + sizeof(Elf64_Ehdr);
    if (sys(SYS_pread64, fd, ph_bytes, ph_size, eh->e_phoff) != static_cast<long>(ph_size)) {
      set_errno(ENOEXEC);
      return nullptr;
    }
  } else {
    ph_bytes = buf + eh->e_phoff;
  }
  auto phdr = [&](int i) { return reinterpret_cast<const Elf64_Phdr*>(ph_bytes + i * eh->e_phentsize); };

  uintptr_t dyn_addr = 0, low = ~static_cast<uintptr_t>(0), high = 0, low_offset = 0;
  int low_prot = 0;
  bool have_dynamic = false;
  for (int i = 0; i < eh->e_phnum; i++) {
    const Elf64_Phdr* ph = phdr(i);
    switch (ph->p_type) {
      case PT_DYNAMIC:
        dyn_addr = ph->p_vaddr;
        have_dynamic = true;
        break;
      case PT_TLS:
        m->tls_image.init_image = reinterpret_cast<const void*>(ph->p_vaddr);
        m->tls_image.init_length = ph->p_filesz;
        m->tls_image.block_size = ph->p_memsz;
        m->tls_image.block_align = ph->p_align ? ph->p_align : 1;
        break;
      case PT_GNU_RELRO:
        m->relro_from = ph->p_vaddr & ~(page - 1);
        m->relro_to = (ph->p_vaddr + ph->p_memsz) & ~(page - 1);
        break;
      case PT_GNU_STACK:
        // PT_GNU_STACK raises the default thread stack size while the
        // program starts.
        if (!runtime_mode && ph->p_memsz > default_stack_size)
          default_stack_size = static_cast<unsigned>(ph->p_memsz < 8388608 ? ph->p_memsz : 8388608);
        break;
      case PT_LOAD:
        if (ph->p_vaddr < low) {
          low = ph->p_vaddr;
          low_offset = ph->p_offset;
          low_prot = prot_of(ph->p_flags);
        }
        if (ph->p_vaddr + ph->p_memsz > high) high = ph->p_vaddr + ph->p_memsz;
        break;
    }
  }
  if (!have_dynamic || high == 0) {
    internal_free(heap_buffer);
    set_errno(ENOEXEC);
    return nullptr;
  }
  uintptr_t low_page = low & ~(page - 1);
  low_offset &= ~(page - 1);
  high = (high + page - 1) & ~(page - 1);
  size_t length = high - low_page;

  // At start-up a library whose parts tile its range goes just below the
  // previous one, each part mapped into free space; otherwise (and when
  // that space is taken) one mapping reserves the whole range and the
  // parts are mapped over it.
  bool placed = false;
  unsigned char* start = nullptr;
  if (!runtime_mode && eh->e_type == ET_DYN && placement_below > length) {
    image_piece pieces[max_pieces];
    int count = 0;
    uintptr_t head_end = low_page;
    bool simple = true;
    for (int i = 0; simple && i < eh->e_phnum; i++) {
      const Elf64_Phdr* ph = phdr(i);
      if (ph->p_type != PT_LOAD) continue;
      uintptr_t seg_page = ph->p_vaddr & ~(page - 1);
      uintptr_t map_end = (ph->p_vaddr + ph->p_filesz + page - 1) & ~(page - 1);
      uintptr_t seg_offset = ph->p_offset & ~(page - 1);
      int prot = prot_of(ph->p_flags);
      if (map_end > seg_page) {
        if (seg_page == low_page || (seg_offset - low_offset == seg_page - low_page && map_end <= high)) {
          if (count) simple = false;  // the first mapping must come before every piece
          else if (map_end > head_end) head_end = map_end;
        } else if (count < max_pieces) {
          pieces[count++] = {seg_page, map_end, seg_offset, prot, false};
        } else {
          simple = false;
        }
      }
      uintptr_t page_end = map_end > seg_page ? map_end : seg_page;
      uintptr_t seg_end = (ph->p_vaddr + ph->p_memsz + page - 1) & ~(page - 1);
      if ((ph->p_flags & PF_W) && ph->p_memsz > ph->p_filesz && seg_end > page_end) {
        if (count < max_pieces) pieces[count++] = {page_end, seg_end, 0, prot, true};
        else simple = false;
      }
    }
    uintptr_t cursor = head_end;
    for (int k = 0; simple && k < count; k++) {
      if (pieces[k].from != cursor) simple = false;
      cursor = pieces[k].to;
    }
    if (simple && cursor == high) {
      start = reinterpret_cast<unsigned char*>(placement_below - length);
      placed = map_placed(start, low_page, head_end, low_offset, low_prot, pieces, count, fd);
    }
  }
  if (!placed) {
    long r = map(reinterpret_cast<void*>(low_page), length, low_prot, 2 /* MAP_PRIVATE */, fd,
                 static_cast<long>(low_offset));
    if (is_error_result(r)) {
      internal_free(heap_buffer);
      set_errno(static_cast<int>(-r));
      return nullptr;
    }
    start = reinterpret_cast<unsigned char*>(r);
  }
  auto fail = [&](int e) -> unsigned char* {
    sys(SYS_munmap, start, length);
    internal_free(heap_buffer);
    set_errno(e);
    return nullptr;
  };
  if (eh->e_type == ET_EXEC && low_page && reinterpret_cast<uintptr_t>(start) != low_page) return fail(EBUSY);
  m->mapping_start = start;
  m->mapping_length = length;
  unsigned char* base = start - low_page;
  m->load_base = base;

  for (int i = 0; i < eh->e_phnum; i++) {
    const Elf64_Phdr* ph = phdr(i);
    if (ph->p_type != PT_LOAD) continue;
    if (!m->phdr_table && eh->e_phoff >= ph->p_offset && eh->e_phoff + ph_size <= ph->p_offset + ph->p_filesz) {
      m->phdr_table = reinterpret_cast<const Elf64_Phdr*>(base + ph->p_vaddr + (eh->e_phoff - ph->p_offset));
      m->phdr_count = eh->e_phnum;
      m->phdr_entry_size = eh->e_phentsize;
    }
    uintptr_t seg_page = ph->p_vaddr & ~(page - 1);
    uintptr_t file_end = ph->p_vaddr + ph->p_filesz;
    int prot = prot_of(ph->p_flags);
    if (seg_page != low_page) {
      uintptr_t map_end = (file_end + page - 1) & ~(page - 1);
      uintptr_t seg_offset = ph->p_offset & ~(page - 1);
      if (map_end > seg_page && seg_offset - low_offset == seg_page - low_page && map_end <= high) {
        // The reservation already maps these pages from the right place
        // in the file; only the protection may need changing.
        if (prot != low_prot) {
          long q = sys(SYS_mprotect, base + seg_page, map_end - seg_page, prot);
          // A mount that forbids execution refuses the change as a fresh
          // mapping would be refused.
          if (q == -EACCES && (prot & 4)) q = -EPERM;
          if (q < 0) return fail(static_cast<int>(-q));
        }
      } else if (map_end > seg_page && !placed) {
        int flags = 0x12 /* MAP_PRIVATE|MAP_FIXED */;
        if ((prot & 2) && map_end - seg_page <= populate_limit) flags |= map_populate;
        long q = map(base + seg_page, map_end - seg_page, prot, flags, fd, static_cast<long>(seg_offset));
        if (is_error_result(q)) return fail(static_cast<int>(-q));
      }
    }
    if ((ph->p_flags & PF_W) && ph->p_memsz > ph->p_filesz) {
      uintptr_t zero_from = file_end;
      uintptr_t page_end = (zero_from + page - 1) & ~(page - 1);
      memset(base + zero_from, 0, page_end - zero_from);
      uintptr_t seg_end = (ph->p_vaddr + ph->p_memsz + page - 1) & ~(page - 1);
      if (seg_end > page_end && !placed) {
        long q = map(base + page_end, seg_end - page_end, prot, 0x32 /* MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS */, -1, 0);
        if (is_error_result(q)) return fail(static_cast<int>(-q));
      }
    }
  }
  m->dynamic_section = reinterpret_cast<uintptr_t*>(base + dyn_addr);
  if (find_dynamic(m->dynamic_section, DT_TEXTREL, ~0UL) != ~0UL) {
    long q = sys(SYS_mprotect, start, length, 7);
    if (q < 0 && q != -ENOSYS) return fail(static_cast<int>(-q));
  }
  if (m->tls_image.block_size)
    m->tls_image.init_image = base + reinterpret_cast<uintptr_t>(m->tls_image.init_image);
  internal_free(heap_buffer);
  if (!runtime_mode && eh->e_type == ET_DYN) placement_below = reinterpret_cast<uintptr_t>(start);
  return start;
}

void place_libraries_below(uintptr_t address) { placement_below = address; }

void unmap_module(module_record* m) {
  if (m->mapping_length) sys(SYS_munmap, m->mapping_start, m->mapping_length);
}

}  // namespace tarn
