// The loader's start-up stages after the first: self-relocation against
// itself, the initial thread, and the program's loading and relocation.
#include <elf.h>
#include <stdarg.h>
#include <stdint.h>
#include "loader/constructors.h"
#include "loader/debug.h"
#include "loader/module.h"
#include "loader/replace.h"
#include "loader/runtime_loading.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "runtime/strerror.h"
#include "runtime/write.h"

extern "C" char** __environ;
extern "C" void enter_program(uintptr_t entry, uintptr_t* sp) __attribute__((noreturn));

namespace tarn {


// constinit matters here: stage 2 writes these records before any constructor could run, and a
// dynamic initialiser running later would wipe them.
constinit module_record loader_record = {};
constinit module_record program_record = {};
constinit module_record vdso_record = {};
constinit module_record* module_list_head = nullptr;
constinit module_record* module_list_tail = nullptr;
constinit module_record* scope_tail = nullptr;
constinit module_record* deferred_list_head = nullptr;
constinit module_record* finalise_list_head = nullptr;
constinit tls_image_record* last_tls_image = nullptr;
constinit size_t tls_modules_so_far = 0;
constinit size_t tls_offset_total = 0;
constinit size_t tls_max_align = 8;
// Module ids from 1 up to this number have their block in the static TLS area. It must be final
// before the program is relocated, since relocate_table compares ids with it.
constinit size_t static_tls_modules = 0;
constinit const char* env_library_path = nullptr;
constinit const char* system_library_path = nullptr;
constinit const char* preload_list = nullptr;
constinit const char* argv0_replacement = nullptr;
constinit const char* loader_name = nullptr;
constinit char list_mode = 0;
constinit char runtime_mode = 0;
// Lets start-up go on after an error, so that further ones are reported too; __dls3 checks it once
// relocation is over.
constinit char startup_failed = 0;
constinit char noload_mode = 0;
constinit module_record* empty_dep_list[1] = {nullptr};
constinit module_record* static_dep_list[2] = {nullptr, nullptr};
constinit uintptr_t* self_rel_addends = nullptr;

namespace {

void ignore_error(const char*, ...) {}

void startup_error(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  if (runtime_mode) {
    runtime_error_v(fmt, ap);
    va_end(ap);
    return;
  }
  size_t n = format_message_v(buf, sizeof buf - 1, fmt, ap);
  va_end(ap);
  if (n > sizeof buf - 2) n = sizeof buf - 2;
  buf[n++] = '\n';
  for (size_t done = 0; done < n;) {
    long r = sys(SYS_write, 2, buf + done, n - done);
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  startup_failed = 1;
}

// Holds the initial thread's descriptor, TLS vector and static TLS until
// start-up knows whether a larger area is needed.
constexpr size_t initial_tls_size = 336;
// Laid out twice, by __dls2b and again by __dls3 if it is large enough; both must use this same
// size to get the same descriptor address.
alignas(64) constinit unsigned char initial_tls_area[initial_tls_size] = {};

void take_program_headers(module_record* m, const unsigned char* image) {
  auto* eh = reinterpret_cast<const Elf64_Ehdr*>(image);
  m->phdr_table = reinterpret_cast<const Elf64_Phdr*>(image + eh->e_phoff);
  m->phdr_count = eh->e_phnum;
  m->phdr_entry_size = eh->e_phentsize;
}

const Elf64_Phdr* phdr_at(const module_record* m, int i) {
  return reinterpret_cast<const Elf64_Phdr*>(reinterpret_cast<const unsigned char*>(m->phdr_table) +
                                             i * m->phdr_entry_size);
}

[[noreturn]] void exit_now(int code) {
  for (;;) raw_syscall(SYS_exit_group, code);
}

bool starts_with(const char* s, const char* prefix) {
  while (*prefix)
    if (*s++ != *prefix++) return false;
  return true;
}

}  // namespace

using report_fn = void (*)(const char*, ...);
// While the library relocates itself in stage 2, errors are dropped; __dls3 installs startup_error
// before the program is handled.
constinit report_fn report_error = ignore_error;

}  // namespace tarn

using namespace tarn;

// Stage 2: the library relocates its symbolic references against itself.
extern "C" __attribute__((visibility("hidden"), noreturn)) void loader_stage2(uintptr_t base, uintptr_t* sp) {
  // Until relocate_modules has run below, the library's symbolic references are unresolved, so
  // whatever is called before that must not depend on them.
  loader_record.load_base = reinterpret_cast<unsigned char*>(base);
  loader_record.path_name = const_cast<char*>("libc.so");
  loader_record.lookup_name = "libc.so";
  take_program_headers(&loader_record, reinterpret_cast<const unsigned char*>(base));
  adopt_kernel_mapping(&loader_record);
  read_dynamic_section(&loader_record);

  dynamic_tags tags;
  decode_dynamic(loader_record.dynamic_section, tags);
  size_t symbolic_rel = 0;
  if (tags.has(DT_REL)) {
    auto* r = reinterpret_cast<const uintptr_t*>(base + tags.value[DT_REL]);
    for (size_t n = tags.value[DT_RELSZ] / 16; n--; r += 2)
      if ((r[1] & 0x7fffffff) != R_X86_64_RELATIVE) symbolic_rel++;
  }
  if (symbolic_rel >= 4096) crash();
  // Stack memory suffices because this function never returns, so the array stays valid through
  // the later stages. The extra word avoids a zero-size request.
  uintptr_t* saved = static_cast<uintptr_t*>(__builtin_alloca((symbolic_rel + 1) * sizeof(uintptr_t)));
  if (tags.has(DT_REL)) {
    auto* r = reinterpret_cast<const uintptr_t*>(base + tags.value[DT_REL]);
    size_t k = 0;
    for (size_t n = tags.value[DT_RELSZ] / 16; n--; r += 2)
      if ((r[1] & 0x7fffffff) != R_X86_64_RELATIVE) saved[k++] = *reinterpret_cast<uintptr_t*>(base + r[0]);
  }
  self_rel_addends = saved;

  module_list_head = module_list_tail = &loader_record;
  relocate_modules(&loader_record);
  // Allows a second relocation in stage 3, when the program and its libraries are in the scope and
  // may define the same names.
  loader_record.relocation_done = 0;

  // Looking up the stage by name, rather than calling it directly, keeps the load of its address
  // behind the relocations above.
  symbol_match m = lookup_symbol(&loader_record, "__dls2b", true);
  if (!m.symbol) crash();
  // The stack holds argc, argv, a null, the environment, a null and then the auxiliary vector.
  // With argc 2 the environment starts at sp + 4.
  uintptr_t* auxv = sp + 1 + sp[0] + 1;
  while (*auxv) auxv++;
  auxv++;
  auto stage2b = reinterpret_cast<void (*)(uintptr_t*, uintptr_t*)>(loader_record.load_base + m.symbol->st_value);
  stage2b(sp, auxv);
  __builtin_unreachable();
}

// Stage 2b: the initial thread gets its descriptor in the built-in area.
extern "C" __attribute__((visibility("default"), noreturn)) void __dls2b(uintptr_t* sp, uintptr_t* auxv) {
  runtime_state.aux_vector = auxv;
  runtime_state.static_tls_size = initial_tls_size;
  runtime_state.static_tls_align = tls_max_align;
  thread_descriptor* td = tls_area_layout(initial_tls_area);
  if (install_thread_pointer(td) < 0) crash();
  symbol_match m = lookup_symbol(&loader_record, "__dls3", true);
  if (!m.symbol) crash();
  auto stage3 = reinterpret_cast<void (*)(uintptr_t*, uintptr_t*)>(loader_record.load_base + m.symbol->st_value);
  stage3(sp, auxv);
  __builtin_unreachable();
}

namespace tarn {
namespace {

[[noreturn]] void usage_and_exit() {
  write_message(2, "tarn libc (x86_64)\nVersion %s\nDynamic Program Loader\nUsage: %s [options] [--] pathname%s\n",
                __TARN_VERSION, loader_name ? loader_name : "libc.so", list_mode ? "" : " [args]");
  exit_now(1);
}

}  // namespace
}  // namespace tarn


namespace tarn {
unsigned char* map_module_file(int fd, module_record* m, unsigned char* buf, long got);

namespace {

// Compares arg, already without its two dashes, with word. "preload=x" gives the value "x", plain
// "preload" gives nullptr and leaves the caller to take the next argument, and "preloadx" is no
// match.
bool option_is(const char* arg, const char* word, const char** value) {
  while (*word && *arg == *word) arg++, word++;
  if (*word) return false;
  if (*arg == '=') {
    *value = arg + 1;
    return true;
  }
  if (*arg) return false;
  *value = nullptr;
  return true;
}

// The library run as a command: options, then the program and its
// arguments.  Returns the stack pointer the program will see.
uintptr_t* direct_invocation(uintptr_t* sp, uintptr_t* entry) {
  char** argv = reinterpret_cast<char**>(sp + 1);
  int argc = static_cast<int>(sp[0]);
  // Kept apart from argv, since the new argument count may overwrite argv[0] below.
  loader_name = argv[0] ? argv[0] : "libc.so";
  size_t n = 0;
  while (loader_name[n]) n++;
  // Run under a name that ends in "ldd", the library lists as if --list were given.
  if (n >= 3 && loader_name[n - 3] == 'l' && loader_name[n - 2] == 'd' && loader_name[n - 1] == 'd') list_mode = 1;
  int i = 1;
  bool bad = false;
  while (i < argc && argv[i][0] == '-' && argv[i][1] == '-') {
    char* arg = argv[i] + 2;
    argv[i++] = nullptr;
    // A bare "--" is used up and ends the options, so a path after it may begin with dashes.
    if (!*arg) break;
    const char* value = nullptr;
    const char** target = nullptr;
    if (option_is(arg, "list", &value) && !value) {
      list_mode = 1;
      continue;
    }
    if (option_is(arg, "library-path", &value)) target = &env_library_path;
    else if (option_is(arg, "preload", &value)) target = &preload_list;
    else if (option_is(arg, "argv0", &value)) target = &argv0_replacement;
    if (!target) {
      bad = true;
      break;
    }
    if (!value) {
      if (i >= argc) {
        bad = true;
        break;
      }
      value = argv[i];
      argv[i++] = nullptr;
    }
    *target = value;
  }
  if (bad || i >= argc) usage_and_exit();
  const char* path = argv[i];
  // Builds the program's stack in place: the slot before its path becomes argc, and the
  // environment and auxiliary vector stay where they were. For "libc.so --list -- prog a", argc is
  // 5 and i is 3, so argv[2] becomes the count 2.
  auto* new_sp = reinterpret_cast<uintptr_t*>(&argv[i - 1]);
  *new_sp = static_cast<uintptr_t>(argc - i);

  long fd = sys(SYS_open, path, 02000000 /* O_CLOEXEC */);
  if (fd < 0) {
    write_message(2, "%s: cannot load %s: %s\n", loader_name, path, error_text(static_cast<int>(-fd)));
    exit_now(1);
  }
  // eh is a view of this buffer, so e_entry has meaning only after map_module_file has filled it.
  alignas(8) unsigned char header[960];
  const auto& eh = *reinterpret_cast<const Elf64_Ehdr*>(header);
  if (!map_module_file(static_cast<int>(fd), &program_record, header, 0)) {
    write_message(2, "%s: %s: Not a valid dynamic program\n", loader_name, path);
    exit_now(1);
  }
  sys(SYS_close, fd);
  loader_record.path_name = const_cast<char*>(loader_name);
  program_record.path_name = const_cast<char*>(path);
  *entry = reinterpret_cast<uintptr_t>(program_record.load_base) + eh.e_entry;
  if (list_mode) {
    for (int k = 0; k < program_record.phdr_count; k++) {
      const Elf64_Phdr* ph = phdr_at(&program_record, k);
      if (ph->p_type == PT_INTERP)
        loader_record.path_name = reinterpret_cast<char*>(program_record.load_base + ph->p_vaddr);
    }
    write_message(1, "\t%s (%p)\n", loader_record.path_name, loader_record.load_base);
  }
  return new_sp;
}

void load_preloads() {
  const char* p = preload_list;
  if (!p) return;
  char name[512];
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r' || *p == ':') p++;
    if (!*p) break;
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\n' && p[n] != '\v' && p[n] != '\f' && p[n] != '\r' &&
           p[n] != ':')
      n++;
    // Names of up to 511 characters fit with their NUL; a longer one is skipped, and the scan
    // still moves past it.
    if (n < sizeof name) {
      for (size_t k = 0; k < n; k++) name[k] = p[k];
      name[n] = 0;
      load_module(name, nullptr);  // a missing preload is skipped silently
    }
    p += n;
  }
}

}  // namespace
}  // namespace tarn

// Stage 3: the program, its libraries, relocation, TLS, and the jump to
// the program's entry point.
extern "C" __attribute__((visibility("default"), noreturn)) void __dls3(uintptr_t* sp, uintptr_t* auxv) {
  int argc = static_cast<int>(sp[0]);
  char** argv = reinterpret_cast<char**>(sp + 1);
  __environ = argv + argc + 1;

  uintptr_t aux[38];
  // Records which entries exist, as a missing one and one with the value 0 look the same in aux.
  unsigned long long present = 0;
  for (int i = 0; i < 38; i++) aux[i] = 0;
  for (uintptr_t* a = auxv; a[0]; a += 2)
    if (a[0] < 38) {
      aux[a[0]] = a[1];
      present |= 1ULL << a[0];
    }
  if (aux[AT_SYSINFO]) {
    at_sysinfo_value = aux[AT_SYSINFO];
    current_thread()->at_sysinfo = aux[AT_SYSINFO];
  }
  runtime_state.system_page_size = aux[AT_PAGESZ];

  constexpr unsigned long long ids = 1ULL << AT_UID | 1ULL << AT_EUID | 1ULL << AT_GID | 1ULL << AT_EGID;
  // Secure mode is also assumed when one of the four ids is missing. It makes the loader ignore
  // both environment variables below.
  runtime_state.secure_mode = (present & ids) != ids || aux[AT_UID] != aux[AT_EUID] ||
                              aux[AT_GID] != aux[AT_EGID] || aux[AT_SECURE] != 0;
  if (!runtime_state.secure_mode) {
    for (char** e = __environ; *e; e++) {
      if (starts_with(*e, "LD_LIBRARY_PATH=")) env_library_path = *e + 16;
      else if (starts_with(*e, "LD_PRELOAD=")) preload_list = *e + 11;
    }
  }

  report_error = startup_error;

  uintptr_t entry;
  // Different headers mean that the kernel loaded a program and this library as its interpreter;
  // equal ones mean that the library itself was started.
  if (aux[AT_PHDR] != reinterpret_cast<uintptr_t>(loader_record.phdr_table)) {
    program_record.phdr_table = reinterpret_cast<const Elf64_Phdr*>(aux[AT_PHDR]);
    program_record.phdr_count = static_cast<int>(aux[AT_PHNUM]);
    program_record.phdr_entry_size = aux[AT_PHENT];
    // The base must be known before the second loop uses it. Headers at 0x555555554040 with
    // p_vaddr 0x40 give 0x555555554000; without PT_PHDR it stays 0, as for a program linked at a
    // fixed address.
    for (int i = 0; i < program_record.phdr_count; i++) {
      const Elf64_Phdr* ph = phdr_at(&program_record, i);
      if (ph->p_type == PT_PHDR)
        program_record.load_base = reinterpret_cast<unsigned char*>(aux[AT_PHDR] - ph->p_vaddr);
    }
    for (int i = 0; i < program_record.phdr_count; i++) {
      const Elf64_Phdr* ph = phdr_at(&program_record, i);
      if (ph->p_type == PT_TLS) {
        program_record.tls_image.init_image = program_record.load_base + ph->p_vaddr;
        program_record.tls_image.init_length = ph->p_filesz;
        program_record.tls_image.block_size = ph->p_memsz;
        program_record.tls_image.block_align = ph->p_align ? ph->p_align : 1;
      } else if (ph->p_type == PT_INTERP) {
        loader_record.path_name = reinterpret_cast<char*>(program_record.load_base + ph->p_vaddr);
      }
    }
    const char* execfn = reinterpret_cast<const char*>(aux[AT_EXECFN]);
    program_record.path_name = (execfn && !starts_with(execfn, "/proc/")) ? const_cast<char*>(execfn) : argv[0];
    if (!program_record.path_name) program_record.path_name = const_cast<char*>("");
    adopt_kernel_mapping(&program_record);
    // The kernel mapped this library and then the vDSO with its data pages
    // from the top of the mapping area down; the program's libraries follow
    // below them (leaving 64 KiB under the vDSO for data pages of any size).
    uintptr_t below = reinterpret_cast<uintptr_t>(loader_record.mapping_start);
    uintptr_t vdso = aux[AT_SYSINFO_EHDR];
    // The vDSO counts as adjacent only if it lies at most 1 MiB below the library; otherwise the
    // library itself is the limit.
    if (vdso && vdso < below && below - vdso <= (1u << 20)) below = vdso > 65536 ? vdso - 65536 : 0;
    place_libraries_below(below);
    entry = aux[AT_ENTRY];
  } else {
    sp = direct_invocation(sp, &entry);
    argc = static_cast<int>(sp[0]);
    argv = reinterpret_cast<char**>(sp + 1);
  }

  // The program's TLS block is module 1.
  tls_image_record& img = program_record.tls_image;
  if (img.block_size) {
    program_record.tls_module_id = ++tls_modules_so_far;
    uintptr_t addr = reinterpret_cast<uintptr_t>(img.init_image);
    // Pads the size so that an aligned thread pointer minus block_offset has the same remainder
    // modulo block_align as the image address. With size 20, alignment 16 and an image at a
    // multiple of 16, the padding is 12 and the offset 32. block_align must be a power of two.
    img.block_offset = img.block_size + ((0 - (addr + img.block_size)) & (img.block_align - 1));
    tls_offset_total = img.block_offset;
    if (img.block_align > tls_max_align) tls_max_align = img.block_align;
    runtime_state.tls_images = last_tls_image = &img;
  }

  read_dynamic_section(&program_record);
  // The list now starts at the program, so lookups meet its definitions first; the library's links
  // from stage 2 are cleared.
  module_list_head = &program_record;
  program_record.next_module = nullptr;
  module_list_tail = &program_record;
  scope_tail = &program_record;
  loader_record.next_module = loader_record.prev_module = nullptr;
  donate_gaps(&program_record);
  donate_gaps(&loader_record);
  loader_record.dep_list = empty_dep_list;

  // Preloads come before the needed libraries, so they precede them in the list and thus in the
  // scope.
  load_preloads();
  load_needed_all(&program_record);
  forget_search_directories();
  for (module_record* m = program_record.next_module; m; m = m->next_module) scope_add(m);

  // The vDSO joins the list after the scope_add loop, which keeps its symbols out of the global
  // scope.
  if (aux[AT_SYSINFO_EHDR]) {
    auto* image = reinterpret_cast<const unsigned char*>(aux[AT_SYSINFO_EHDR]);
    take_program_headers(&vdso_record, image);
    for (int i = 0; i < vdso_record.phdr_count; i++) {
      const Elf64_Phdr* ph = phdr_at(&vdso_record, i);
      if (ph->p_type == PT_DYNAMIC)
        vdso_record.dynamic_section = reinterpret_cast<uintptr_t*>(const_cast<unsigned char*>(image) + ph->p_offset);
      else if (ph->p_type == PT_LOAD)
        vdso_record.load_base = const_cast<unsigned char*>(image) + ph->p_offset - ph->p_vaddr;
    }
    vdso_record.path_name = const_cast<char*>("");
    vdso_record.lookup_name = "linux-gate.so.1";
    vdso_record.relocation_done = 1;
    vdso_record.dep_list = empty_dep_list;
    if (vdso_record.dynamic_section) {
      read_dynamic_section(&vdso_record);
      append_module(&vdso_record);
    }
  }

  // Gives debuggers the address of debugger_record. It must happen before relocation, which can
  // make the page with the dynamic section read-only.
  for (uintptr_t* d = program_record.dynamic_section; d[0]; d += 2)
    if (d[0] == DT_DEBUG) d[1] = reinterpret_cast<uintptr_t>(&debugger_record);

  build_startup_ctor_queue();

  runtime_state.tls_module_count = tls_modules_so_far;
  runtime_state.static_tls_align = tls_max_align;
  // One pointer per module and one more, the TLS blocks, the descriptor, and two alignments' worth
  // of slack. The next line rounds up: 301 with alignment 8 becomes 304.
  size_t need = 8 * (tls_modules_so_far + 1) + tls_offset_total + sizeof(thread_descriptor) + 2 * tls_max_align;
  size_t size = (need + tls_max_align - 1) & ~(tls_max_align - 1);
  runtime_state.static_tls_size = size;
  unsigned char* new_area = nullptr;
  if (size > initial_tls_size || tls_max_align > 8) {
    long r = sys(SYS_mmap, nullptr, size, 3 /* PROT_READ|PROT_WRITE */, 0x22 /* MAP_PRIVATE|MAP_ANONYMOUS */, -1, 0);
    if (is_error_result(r)) {
      set_errno(static_cast<int>(-r));
      write_message(2, "%s: Error getting %zu bytes thread-local storage: %m\n", argv[0] ? argv[0] : "", size);
      exit_now(127);
    }
    new_area = reinterpret_cast<unsigned char*>(r);
  }
  static_tls_modules = tls_modules_so_far;

  // The program goes last because its copy relocations take the contents of library objects, which
  // must be relocated by then.
  if (program_record.next_module) relocate_modules(program_record.next_module);
  relocate_modules(&program_record);

  // The final layout waits for relocation, which may have changed the initial TLS images. errno
  // moves along with the thread.
  if (new_area) {
    thread_descriptor* old = current_thread();
    thread_descriptor* td = tls_area_layout(new_area);
    td->errno_value = old->errno_value;
    if (install_thread_pointer(td) < 0) crash();
  } else {
    // The built-in area was laid out for initial_tls_size; the same size is used again so that the
    // descriptor lands at the same address, as the thread pointer already refers to it. Threads
    // created later need the real size, so it is put back.
    size_t real = runtime_state.static_tls_size;
    runtime_state.static_tls_size = initial_tls_size;
    thread_descriptor* td = tls_area_layout(initial_tls_area);
    runtime_state.static_tls_size = real;
    if (td != current_thread()) crash();
  }

  if (startup_failed) exit_now(127);
  // Listing stops here rather than right after loading, so missing symbols are reported and give
  // 127.
  if (list_mode) exit_now(0);

  set_malloc_replacement_flags();

  debugger_record.r_version = 1;
  debugger_record.r_map = reinterpret_cast<link_map*>(module_list_head);
  debugger_record.r_brk = reinterpret_cast<uintptr_t>(&_dl_debug_state);
  debugger_record.r_ldbase = reinterpret_cast<uintptr_t>(loader_record.load_base);
  debugger_record.r_state = r_debug::RT_CONSISTENT;
  runtime_mode = 1;
  // The call is the event a debugger waits for at r_brk, so the fields above must be filled first.
  _dl_debug_state();

  if (argv0_replacement) argv[0] = const_cast<char*>(argv0_replacement);
  current_thread()->errno_value = 0;
  enter_program(entry, sp);
}
