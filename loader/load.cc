// Loading modules by name: self names, search paths, origin expansion,
// duplicate detection, record allocation and dependencies.
#include <errno.h>
#include <string.h>
#include "alloc/alloc.h"
#include "loader/module.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/write.h"

namespace tarn {

unsigned char* map_module_file(int fd, module_record* m, unsigned char* buf, long got);
long read_module_header(int fd, unsigned char* buf);
void unmap_module(module_record* m);
bool same_prefix_origin(const char* p);

namespace {

// Names that denote the library itself: "lib" followed by one of these.
constexpr char self_names[] = "c.pthread.rt.m.dl.util.xnet.";
// One bit per self_names index, so list mode prints each alias of this library once.
constinit unsigned self_names_listed = 0;
constexpr char default_system_path[] = "/lib:/usr/local/lib:/usr/lib";
constinit bool system_path_decided = false;

size_t length(const char* s) {
  size_t n = 0;
  while (s[n]) n++;
  return n;
}

bool same(const char* a, const char* b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

void copy(char* to, const char* from, size_t n) {
  for (size_t i = 0; i < n; i++) to[i] = from[i];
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
    // Both sides must reach a dot together: "libm.so" gives index 3, while "libcrypt.so" matches
    // the "c" but then has "r" instead of a dot, so it is no self name.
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

int open_readonly(const char* path) {
  long fd = sys(SYS_open, path, 02000000 /* O_CLOEXEC */);
  if (fd < 0) {
    set_errno(static_cast<int>(-fd));
    return -1;
  }
  return static_cast<int>(fd);
}

// While the program's libraries are loaded, the directories searched stay
// open, so that each library is opened by its own name in them rather than
// by its whole path.  A directory that does not exist (or is not one) fails
// every name in it the same way; any other that cannot be opened so is
// searched by whole paths.
struct search_directory {
  // Points into the searched list instead of a copy and is bounded by `length`, not a terminator,
  // so the list must outlive this entry.
  const char* text;
  size_t length;
  int fd;     // -1: see error
  int error;  // with fd -1: the failure of every name, or 0 to use whole paths
};
constexpr int max_search_directories = 16;
constinit search_directory search_directories[max_search_directories] = {};
constinit int search_directory_count = 0;

// Opens `name` in the list element `dir` (of `dlen` bytes), whose whole path
// `full` is dir/name.
int open_in_directory(const char* dir, size_t dlen, const char* name, char* full) {
  if (runtime_mode) return open_readonly(full);
  search_directory* d = nullptr;
  for (int i = 0; i < search_directory_count && !d; i++) {
    search_directory& c = search_directories[i];
    if (c.length != dlen) continue;
    size_t k = 0;
    while (k < dlen && c.text[k] == dir[k]) k++;
    if (k == dlen) d = &c;
  }
  if (!d) {
    if (search_directory_count == max_search_directories) return open_readonly(full);
    d = &search_directories[search_directory_count++];
    // Cuts the caller's path down to the directory for this open; the slash must be back before
    // the whole-path fallback uses `full`.
    full[dlen] = 0;
    long fd = sys(SYS_open, full, 010000000 | 0200000 | 02000000 /* O_PATH|O_DIRECTORY|O_CLOEXEC */);
    full[dlen] = '/';
    int error = fd == -ENOENT || fd == -ENOTDIR ? static_cast<int>(-fd) : 0;
    *d = {dir, dlen, fd < 0 ? -1 : static_cast<int>(fd), error};
  }
  if (d->fd < 0) {
    if (!d->error) return open_readonly(full);
    set_errno(d->error);
    return -1;
  }
  long fd = sys(SYS_openat, d->fd, name, 02000000 /* O_CLOEXEC */);
  if (fd < 0) {
    set_errno(static_cast<int>(-fd));
    return -1;
  }
  return static_cast<int>(fd);
}

// Tries each element of a ':'/newline separated list.  Returns a
// descriptor, -1 at the end of the list, -2 on a hard failure.
int search_in_path(const char* name, const char* list, char* buffer, unsigned char* header, long* header_len) {
  size_t nlen = length(name);
  for (const char* p = list; *p;) {
    const char* e = p;
    while (*e && *e != ':' && *e != '\n') e++;
    size_t elen = static_cast<size_t>(e - p);
    // Empty elements are skipped and don't mean the current directory. The bound leaves room for
    // the terminator in the 512-byte buffer: a 255-byte name allows a directory of up to 255
    // bytes, 511 in all.
    if (elen && elen + 1 + nlen < 512) {
      copy(buffer, p, elen);
      buffer[elen] = '/';
      copy(buffer + elen + 1, name, nlen + 1);
      int fd = open_in_directory(p, elen, name, buffer);
      if (fd >= 0) {
        // A file of another class or machine is not ours: look further.
        *header_len = read_module_header(fd, header);
        if (*header_len > 0) return fd;
        sys(SYS_close, fd);
        p = *e ? e + 1 : e;
        continue;
      }
      int err = current_thread()->errno_value;
      // These errors mean "not in this directory". Any other, such as running out of descriptors,
      // could hide a library that exists, so it ends the search instead of moving on.
      if (err != ENOENT && err != ENOTDIR && err != EACCES && err != ENAMETOOLONG) return -2;
    }
    p = *e ? e + 1 : e;
  }
  return -1;
}

// Expands $ORIGIN in a module's search path (once per module).  Returns
// false on a hard failure.
bool expand_origin(module_record* m) {
  if (m->search_path || !m->search_path_raw) return true;
  const char* raw = m->search_path_raw;
  bool has_dollar = false;
  for (const char* p = raw; *p; p++)
    if (*p == '$') has_dollar = true;
  if (!has_dollar) {
    // Shares the raw string; roll_back frees the path only when it differs from search_path_raw.
    m->search_path = raw;
    return true;
  }
  auto none = [&]() {
    m->search_path = "";
    return true;
  };
  size_t count = 0;
  for (const char* p = raw; *p; p++) {
    if (*p != '$') continue;
    // One unknown `$` token empties the whole path, rather than dropping just its element.
    if (same_prefix_origin(p)) count++;
    else return none();
  }
  char link_buf[512];
  const char* origin;
  size_t olen;
  if (m->mapped_by_kernel) {
    if (runtime_state.secure_mode) return none();
    long n = sys(SYS_readlink, "/proc/self/exe", link_buf, sizeof link_buf);
    if (n < 0) {
      if (n == -ENOENT || n == -ENOTDIR || n == -EACCES) return none();
      set_errno(static_cast<int>(-n));
      return false;
    }
    // A full buffer may hold a truncated link, so it is not used. readlink adds no terminator,
    // hence the one below.
    if (n >= static_cast<long>(sizeof link_buf)) return none();
    link_buf[n] = 0;
    origin = link_buf;
  } else {
    origin = m->path_name;
  }
  const char* slash = nullptr;
  for (const char* p = origin; *p; p++)
    if (*p == '/') slash = p;
  if (!slash) {
    origin = ".";
    olen = 1;
  } else {
    olen = static_cast<size_t>(slash - origin);  // 0 for the root: "$ORIGIN/x" becomes "/x"
  }
  if (runtime_state.secure_mode && origin[0] != '/') return none();
  size_t rlen = length(raw);
  // Large enough because rlen already counts the tokens, which are not copied. "$ORIGIN/../lib"
  // from /opt/a/bin/prog has rlen 14 and olen 10, so 25 bytes are reserved for the 18 that the
  // result needs.
  char* out = static_cast<char*>(internal_malloc(rlen + count * olen + 1));
  if (!out) {
    set_errno(ENOMEM);
    return false;
  }
  char* w = out;
  for (const char* p = raw; *p;) {
    if (*p == '$') {
      copy(w, origin, olen);
      w += olen;
      p += p[1] == '{' ? 9 : 7;
    } else {
      *w++ = *p++;
    }
  }
  *w = 0;
  m->search_path = out;
  return true;
}

// The system path from the path file next to the library's prefix.
const char* system_path() {
  if (system_path_decided) return system_library_path;
  char file_name[4096 + 64];
  const char* self = loader_record.path_name;
  // The prefix drops the last two path components: /usr/lib/x.so gives /usr, and /lib/x.so gives
  // an empty prefix, so the file is sought under /etc.
  size_t prefix = 0;
  if (self[0] == '/') {
    const char* last = nullptr;
    const char* before_last = nullptr;
    for (const char* p = self; *p; p++)
      if (*p == '/') before_last = last, last = p;
    if (before_last) prefix = static_cast<size_t>(before_last - self);
    if (prefix >= 4096) prefix = 0;
  }
  format_message(file_name, sizeof file_name, "%.*s/etc/ld-tarn-x86_64.path", static_cast<int>(prefix), self);
  int fd = open_readonly(file_name);
  if (fd < 0) {
    // A missing file leaves the choice open, so it is tried again on the next search. Other open
    // errors settle on an empty system path.
    if (current_thread()->errno_value == ENOENT) return default_system_path;
    system_path_decided = true;
    system_library_path = "";
    return system_library_path;
  }
  system_path_decided = true;
  alignas(8) unsigned char st[144];
  size_t size = 0;
  if (sys(SYS_fstat, fd, st) == 0) size = static_cast<size_t>(*reinterpret_cast<long*>(st + 48));
  char* text = static_cast<char*>(internal_malloc(size + 1));
  if (!text) {
    system_library_path = "";
  } else {
    size_t got = 0;
    // Interrupted reads are retried; another error or an early end keeps what was read so far.
    while (got < size) {
      long r = sys(SYS_read, fd, text + got, size - got);
      if (r == -EINTR) continue;
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    text[got] = 0;
    system_library_path = text;
  }
  sys(SYS_close, fd);
  return system_library_path;
}

}  // namespace

// The count is reset along with the closing, since leftover entries would refer to closed
// descriptors.
void forget_search_directories() {
  for (int i = 0; i < search_directory_count; i++)
    if (search_directories[i].fd >= 0) sys(SYS_close, search_directories[i].fd);
  search_directory_count = 0;
}

bool same_prefix_origin(const char* p) {
  const char* a = "$ORIGIN";
  const char* b = "${ORIGIN}";
  size_t i = 0;
  while (a[i] && p[i] == a[i]) i++;
  if (!a[i]) return true;
  i = 0;
  while (b[i] && p[i] == b[i]) i++;
  return !b[i];
}

// Reuses a loaded module when the name, path or file identity matches, and otherwise maps the file
// and appends a record. Dependencies and relocation are left to the caller. On failure the result
// is null, errno tells why and the module list is unchanged.
module_record* load_module(const char* name, module_record* requester) {
  if (!*name) {
    set_errno(EINVAL);
    return nullptr;
  }
  int self = self_name_index(name);
  if (self >= 0 || same(name, loader_record.path_name)) {
    // The library's own record joins the list on the first request for it, and not again.
    if (!in_load_list(&loader_record)) append_module(&loader_record);
    if (list_mode && self >= 0 && !(self_names_listed & (1u << self))) {
      self_names_listed |= 1u << self;
      write_message(1, "\t%s => %s (%p)\n", name, loader_record.path_name, loader_record.load_base);
    }
    return &loader_record;
  }

  bool has_slash = false;
  for (const char* p = name; *p && !has_slash; p++) has_slash = *p == '/';
  char path[512];
  alignas(8) unsigned char header[960];
  long header_len = 0;
  const char* opened = name;
  int fd = -1;
  bool searched = false;
  if (has_slash) {
    // The same path opened before names the module loaded from it.
    for (module_record* m = module_list_head ? module_list_head->next_module : nullptr; m; m = m->next_module)
      if (!m->mapped_by_kernel && m->path_name && strcmp(m->path_name, name) == 0) return m;
    fd = open_readonly(name);
  } else {
    for (module_record* m = module_list_head ? module_list_head->next_module : nullptr; m; m = m->next_module)
      if (m->lookup_name && same(m->lookup_name, name)) return m;
    if (length(name) > 255) {
      set_errno(ENAMETOOLONG);
      return nullptr;
    }
    searched = true;
    if (env_library_path) fd = search_in_path(name, env_library_path, path, header, &header_len);
    // The environment's list comes first, then the paths of the requester and of whoever requested
    // it in turn, then the system path. A later stage runs on -1 alone; -2 stops the search and
    // keeps the failed call's errno.
    for (module_record* r = requester; fd == -1 && r; r = r->requested_by) {
      if (!expand_origin(r)) {
        fd = -2;
        break;
      }
      if (r->search_path && *r->search_path) fd = search_in_path(name, r->search_path, path, header, &header_len);
    }
    if (fd == -1) fd = search_in_path(name, system_path(), path, header, &header_len);
    if (fd < 0) {
      if (fd == -1) set_errno(ENOENT);
      return nullptr;
    }
    opened = path;
  }
  if (fd < 0) return nullptr;

  alignas(8) unsigned char st[144];
  long r = sys(SYS_fstat, fd, st);
  if (r < 0) {
    set_errno(static_cast<int>(-r));
    sys(SYS_close, fd);
    return nullptr;
  }
  __tarn_dev_t dev = *reinterpret_cast<unsigned long*>(st);
  __tarn_ino_t ino = *reinterpret_cast<unsigned long*>(st + 8);
  // Device and inode identify the file, so a symlink or second path to a loaded library yields the
  // same record instead of another copy.
  for (module_record* m = module_list_head ? module_list_head->next_module : nullptr; m; m = m->next_module) {
    if (m->file_device == dev && m->file_inode == ino && !m->mapped_by_kernel) {
      sys(SYS_close, fd);
      // Gives a module first opened by path a short name, so later searches for that name match
      // without opening files.
      if (!m->lookup_name && searched) {
        const char* base = m->path_name;
        for (const char* p = m->path_name; *p; p++)
          if (*p == '/') base = p + 1;
        m->lookup_name = base;
      }
      return m;
    }
  }
  // RTLD_NOLOAD stops here, after the checks for an existing copy.
  if (noload_mode) {
    sys(SYS_close, fd);
    set_errno(ENOENT);
    return nullptr;
  }

  // Filled on the stack first, because the final record's size depends on the TLS segment found
  // while mapping.
  module_record scratch = {};
  if (!map_module_file(fd, &scratch, header, header_len)) {
    int e = current_thread()->errno_value;
    sys(SYS_close, fd);
    set_errno(e);
    return nullptr;
  }
  sys(SYS_close, fd);
  read_dynamic_section(&scratch);
  {
    // Another C library: use this one instead.
    module_record* saved = scratch.next_in_scope;
    scratch.next_in_scope = nullptr;
    constexpr uint32_t start_main_hash = gnu_name_hash("__libc_start_main");
    constexpr uint32_t stdin_hash = gnu_name_hash("stdin");
    // A library defining both symbols is taken for a C library. Its mapping is dropped, and the
    // retry with "libc.so" matches a self name, so it returns loader_record without another round.
    bool is_libc = lookup_symbol_hashed(&scratch, "__libc_start_main", start_main_hash, true).symbol &&
                   lookup_symbol_hashed(&scratch, "stdin", stdin_hash, true).symbol;
    scratch.next_in_scope = saved;
    if (is_libc) {
      unmap_module(&scratch);
      return load_module("libc.so", requester);
    }
  }
  // At run time a failed dlopen may unmap the module, which would pull donated memory from under
  // the allocator.
  if (!runtime_mode) donate_gaps(&scratch);

  size_t plen = length(opened);
  size_t size = sizeof(module_record) + plen + 1;
  size_t threads = static_cast<size_t>(runtime_state.extra_threads) + 1;
  size_t tls_reserve = 0;
  if (runtime_mode && scratch.tls_image.block_size) {
    // Covers one thread's block, its alignment padding and a full module vector, so
    // install_new_tls_blocks need not allocate. With one earlier TLS module, size 100 and
    // alignment 16, that is 100 + 16 + 8 * 4 = 148 bytes.
    size_t per_thread = scratch.tls_image.block_size + scratch.tls_image.block_align + 8 * (tls_modules_so_far + 3);
    // On overflow the reserve saturates, which turns `size` into -1 and ends in ENOMEM instead of
    // a short allocation.
    if (per_thread > static_cast<size_t>(__LONG_MAX__) / threads) tls_reserve = static_cast<size_t>(__LONG_MAX__);
    else tls_reserve = per_thread * threads;
    size = tls_reserve > static_cast<size_t>(__LONG_MAX__) - size ? static_cast<size_t>(-1) : size + tls_reserve + 8;
  }
  auto* m = static_cast<module_record*>(size == static_cast<size_t>(-1) ? nullptr : internal_calloc(1, size));
  if (!m) {
    unmap_module(&scratch);
    set_errno(ENOMEM);
    return nullptr;
  }
  *m = scratch;
  m->file_device = dev;
  m->file_inode = ino;
  m->requested_by = requester;
  m->loaded_at_runtime = runtime_mode;
  char* pn = reinterpret_cast<char*>(m + 1);
  copy(pn, opened, plen + 1);
  m->path_name = pn;
  // Points at the tail of the stored path, so there is no second string to free: for
  // /usr/lib/libz.so, 16 - 7 = 9 skips to "libz.so".
  if (searched) m->lookup_name = pn + (plen - length(name));

  if (m->tls_image.block_size) {
    tls_image_record& img = m->tls_image;
    m->tls_module_id = ++tls_modules_so_far;
    if (img.block_align > tls_max_align) tls_max_align = img.block_align;
    tls_offset_total += img.block_size + img.block_align - 1;
    // Lowers the offset until offset plus image address is a multiple of the alignment, so a block
    // placed that far below an aligned address lines up like the image. With total 0, size 20,
    // alignment 16 and an image address ending in hex 4, 35 becomes 35 - 7 = 28.
    tls_offset_total -= (tls_offset_total + reinterpret_cast<uintptr_t>(img.init_image)) & (img.block_align - 1);
    img.block_offset = tls_offset_total;
    if (tls_reserve) {
      // After the path string come the vectors for all threads, then their blocks. The extra 8
      // bytes in `size` pay for this rounding.
      uintptr_t after = (reinterpret_cast<uintptr_t>(pn + plen + 1) + 7) & ~static_cast<uintptr_t>(7);
      m->pending_tls_vectors = reinterpret_cast<uintptr_t*>(after);
      m->pending_tls_blocks = reinterpret_cast<unsigned char*>(after + 8 * (tls_modules_so_far + 1) * threads);
    }
    img.next_image = nullptr;
    if (last_tls_image) last_tls_image->next_image = &img;
    else runtime_state.tls_images = &img;
    last_tls_image = &img;
  }
  append_module(m);
  if (list_mode) write_message(1, "\t%s => %s (%p)\n", name, m->path_name, m->load_base);
  return m;
}

void load_needed(module_record* m) {
  if (m->dep_list) return;
  size_t count = 0;
  for (const uintptr_t* d = m->dynamic_section; d[0]; d += 2)
    if (d[0] == DT_NEEDED) count++;
  size_t preloads = 0;
  // The program's list starts with the modules already loaded behind it, ahead of its DT_NEEDED
  // entries.
  if (m == &program_record)
    for (module_record* p = m->next_module; p; p = p->next_module) preloads++;
  count += preloads;
  module_record** list;
  if (m == &program_record && count <= 1) {
    list = static_dep_list;
  } else if (count == 0) {
    list = empty_dep_list;  // shared by every module without dependencies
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
      // If report_error returns, the entry is left out; the terminator and direct_dep_count follow
      // `n`, not `count`.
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
  // load_needed appends to this same list, so the walk also covers the modules it brings in and
  // ends when no new ones appear.
  for (module_record* m = first; m; m = m->next_module) load_needed(m);
}

}  // namespace tarn
