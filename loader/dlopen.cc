// The run-time loading interface: dlopen, dlsym, dlclose, dlerror, dlinfo,
// dladdr, dl_iterate_phdr.
#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <link.h>
#include "alloc/alloc.h"
#include "loader/debug.h"
#include "loader/runtime_loading.h"
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"
#include "runtime/write.h"
#include "thread/lifecycle.h"

extern "C" void* __tls_get_addr(const uintptr_t* v);

namespace tarn {

// dlopen holds this lock until the new TLS blocks are installed. load_module sizes per-thread TLS
// memory from the current thread count, so a thread created in between would have no block
// reserved for it.
void thread_creation_lock_exclusive() { pthread_rwlock_wrlock(&thread_creation_lock); }
void thread_creation_unlock_exclusive() { pthread_rwlock_unlock(&thread_creation_lock); }

constinit pthread_rwlock_t loader_lock = PTHREAD_RWLOCK_INITIALIZER;
constinit unsigned long load_generation = 0;

namespace {

// Stands for "no memory for the text". It is compared by address and must not be read or freed, so
// users test for it first.
char* const allocation_failed_marker = reinterpret_cast<char*>(~static_cast<uintptr_t>(0));

// The recovery point of the dlopen in progress.
constinit void* failure_jump[5] = {};
constinit bool failure_jump_set = false;

void drain_stale_buffers() {
  // Swapping the head for null detaches the whole chain in one step, so two threads draining at
  // once can't free the same buffer.
  void* p = atomic_swap(&stale_error_buffers, static_cast<void*>(nullptr));
  while (p) {
    void* next = *static_cast<void**>(p);
    internal_free(p);
    p = next;
  }
}

void set_dl_error_v(const char* fmt, va_list ap) {
  thread_descriptor* self = current_thread();
  if (stale_error_buffers) drain_stale_buffers();
  char local[256];
  va_list copy;
  // The first pass consumes its va_list, and a message of 256 bytes or more is formatted again
  // from `ap`, so this pass needs a copy.
  va_copy(copy, ap);
  size_t n = format_message_v(local, sizeof local, fmt, copy);
  va_end(copy);
  char* old = self->dl_error_text;
  if (old && old != allocation_failed_marker) {
    // The previous buffer holds at least its own text: reuse it when the
    // new message fits (it is valid only until this error anyway).
    size_t room = 0;
    while (old[room]) room++;
    // `room` is the old text's length, which may be less than the allocation but not more. Buffers
    // get at least 9 bytes, so 8 characters fit regardless: after "abc", a 7-character message is
    // written in place, while a 12-character one gets a new buffer.
    if (n <= room || n <= 8) {
      if (n < sizeof local)
        for (size_t i = 0; i <= n; i++) old[i] = local[i];
      else
        format_message_v(old, (room > 8 ? room : 8) + 1, fmt, ap);
      self->flag_bits |= flag_dl_error_pending;
      return;
    }
    internal_free(old);
  }
  self->dl_error_text = nullptr;
  size_t size = (n > 8 ? n : 8) + 1;
  char* buf = static_cast<char*>(internal_malloc(size));
  if (buf) {
    if (n < sizeof local)
      for (size_t i = 0; i <= n; i++) buf[i] = local[i];
    else
      format_message_v(buf, size, fmt, ap);
  }
  self->dl_error_text = buf ? buf : allocation_failed_marker;
  self->flag_bits |= flag_dl_error_pending;
}

// Compares addresses without reading through the handle, so a stray pointer from the caller is
// rejected, not followed.
bool is_loaded(const void* handle) {
  for (module_record* m = module_list_head; m; m = m->next_module)
    if (m == handle) return true;
  return false;
}

// Extends a module's dependency list to all transitive dependencies,
// breadth first.
void build_full_deps(module_record* m) {
  if (m->full_deps_built) return;
  size_t n = 0, cap = 0;
  module_record** list = m->dep_list;
  for (module_record** d = list; d && *d; d++) n++;
  cap = n + 1;
  // These two lists are not heap blocks and can't go to realloc, so the first growth copies them
  // instead.
  bool must_copy = list == static_dep_list || list == empty_dep_list;
  // A mark means "already in the list, or `m` itself", so shared and circular dependencies are
  // added once. The marks must be back to zero on return.
  m->visit_mark = 1;
  for (size_t i = 0; i < n; i++) list[i]->visit_mark = 1;
  for (size_t i = 0; i < n; i++) {
    module_record* e = list[i];
    // The first direct_dep_count entries are the module's own dependencies; its list may already
    // be extended beyond them. The outer bound `n` grows with each append, which makes the walk
    // breadth first.
    for (size_t k = 0; k < e->direct_dep_count; k++) {
      module_record* dep = e->dep_list[k];
      if (dep->visit_mark) continue;
      // An append needs a slot for the entry and one for the terminator. With 2 entries and cap 3
      // a third doesn't fit, so cap becomes 3 * 2 + 4 = 10.
      if (n + 1 >= cap) {
        size_t newcap = cap * 2 + 4;
        module_record** grown;
        if (must_copy) {
          grown = static_cast<module_record**>(internal_calloc(newcap, sizeof(module_record*)));
          if (grown)
            for (size_t j = 0; j < n; j++) grown[j] = list[j];
        } else {
          grown = static_cast<module_record**>(internal_realloc(list, newcap * sizeof(module_record*)));
        }
        if (!grown) {
          for (module_record* p = module_list_head; p; p = p->next_module) p->visit_mark = 0;
          report_error("Error recording dependencies for %s", m->path_name);
          return;
        }
        must_copy = false;
        list = grown;
        m->dep_list = list;
        cap = newcap;
      }
      dep->visit_mark = 1;
      list[n++] = dep;
      list[n] = nullptr;
    }
  }
  m->full_deps_built = 1;
  for (module_record* p = module_list_head; p; p = p->next_module) p->visit_mark = 0;
}

bool binds_now(const module_record* m) {
  dynamic_tags t;
  decode_dynamic(m->dynamic_section, t);
  if (t.has(DT_BIND_NOW)) return true;
  if (t.has(DT_FLAGS) && (t.value[DT_FLAGS] & DF_BIND_NOW)) return true;
  return find_dynamic(m->dynamic_section, DT_FLAGS_1) & DF_1_NOW;
}

void setup_deferred_relocs(module_record* m) {
  if (m->relocation_done || m->pending_lazy || binds_now(m)) return;
  dynamic_tags t;
  decode_dynamic(m->dynamic_section, t);
  // An upper bound on the relocation entries, with three words for each. Dividing DT_PLTRELSZ by
  // 16 covers either entry format: 48 bytes of 24-byte entries are 2 relocations and get 3 slots.
  size_t n = t.value[DT_RELSZ] / 16 + t.value[DT_RELASZ] / 24 + t.value[DT_PLTRELSZ] / 16 + 1;
  m->pending_lazy = static_cast<uintptr_t*>(internal_calloc(n, 3 * sizeof(uintptr_t)));
  if (!m->pending_lazy) {
    set_errno(ENOMEM);
    report_error("Error preparing lazy relocation for %s: %m", m->path_name);
    return;
  }
  m->next_lazy_module = deferred_list_head;
  deferred_list_head = m;
}

void retry_deferred() {
  module_record* list = deferred_list_head;
  deferred_list_head = nullptr;
  while (list) {
    module_record* m = list;
    list = m->next_lazy_module;
    size_t count = m->pending_lazy_count;
    // Reset before the call, so a nonzero count afterwards means entries are still unresolved and
    // the module is queued again.
    m->pending_lazy_count = 0;
    relocate_table(m, m->pending_lazy, count * 3 * sizeof(uintptr_t), 3);
    if (m->pending_lazy_count) {
      m->next_lazy_module = deferred_list_head;
      deferred_list_head = m;
    } else {
      internal_free(m->pending_lazy);
      m->pending_lazy = nullptr;
      m->next_lazy_module = nullptr;
    }
  }
}

// Gives every existing thread blocks for modules that gained TLS ids above
// `old_count`, in reserved memory of their records.
void install_new_tls_blocks(size_t old_count) {
  size_t new_count = tls_modules_so_far;
  module_record* last = nullptr;
  // The vectors come from the module with the highest id, because its record was sized last and
  // has room for new_count + 1 words per thread.
  for (module_record* m = module_list_head; m; m = m->next_module)
    if (m->tls_module_id == new_count) last = m;
  if (!last || !last->pending_tls_vectors) return;
  unsigned long all = ~0UL, old_mask;
  raw_syscall(SYS_rt_sigprocmask, 0 /* SIG_BLOCK */, reinterpret_cast<long>(&all), reinterpret_cast<long>(&old_mask), 8);
  thread_list_lock_take();
  thread_descriptor* self = current_thread();
  size_t j = 0;
  thread_descriptor* t = self;
  do {
    // One slice per thread in list order: with new_count 2 a vector takes 3 words, so the second
    // thread's starts at word 3.
    uintptr_t* vec = last->pending_tls_vectors + j * (new_count + 1);
    for (size_t k = 0; k <= old_count; k++) vec[k] = t->tls_vector[k];
    vec[0] = new_count;
    j++;
    t = t->list_next;
  } while (t != self);
  for (module_record* m = module_list_head; m; m = m->next_module) {
    if (m->tls_module_id <= old_count) continue;
    tls_image_record& img = m->tls_image;
    unsigned char* reserved = m->pending_tls_blocks;
    t = self;
    j = 0;
    do {
      uintptr_t r = reinterpret_cast<uintptr_t>(reserved);
      // Picks the first address from `r` on with the same remainder modulo the alignment as the
      // initial image. With r 0x1008, image 0x2010 and alignment 0x20, the difference masks to 8
      // and the block starts at 0x1010.
      uintptr_t at = r + ((reinterpret_cast<uintptr_t>(img.init_image) - r) & (img.block_align - 1));
      auto* block = reinterpret_cast<unsigned char*>(at);
      auto* from = static_cast<const unsigned char*>(img.init_image);
      for (size_t k = 0; k < img.init_length; k++) block[k] = from[k];
      last->pending_tls_vectors[j * (new_count + 1) + m->tls_module_id] = at;
      reserved += img.block_size + img.block_align;
      j++;
      t = t->list_next;
    } while (t != self);
    if (m->tls_module_id == new_count) break;
  }
  // Every thread must see the vectors' contents before the pointers.
  if (sys(SYS_membarrier, 8 /* MEMBARRIER_CMD_PRIVATE_EXPEDITED */, 0, 0) < 0) atomic_barrier();
  t = self;
  j = 0;
  do {
    t->tls_vector = last->pending_tls_vectors + j * (new_count + 1);
    j++;
    t = t->list_next;
  } while (t != self);
  thread_list_lock_give();
  raw_syscall(SYS_rt_sigprocmask, 2 /* SIG_SETMASK */, reinterpret_cast<long>(&old_mask), 0, 8);
}

void recompute_static_tls() {
  runtime_state.tls_module_count = tls_modules_so_far;
  runtime_state.static_tls_align = tls_max_align;
  // Adds up the vector, blocks, descriptor and alignment slack, then rounds up: 1000 bytes at
  // alignment 64 become 1024.
  size_t need = 8 * (tls_modules_so_far + 1) + tls_offset_total + sizeof(thread_descriptor) + 2 * tls_max_align;
  runtime_state.static_tls_size = (need + tls_max_align - 1) & ~(tls_max_align - 1);
}

// Snapshot of the loader's globals before a load. Loading appends to the module, scope and TLS
// lists, so roll_back can cut them at their old ends.
struct rollback_point {
  tls_image_record* last_tls_image;
  size_t tls_modules_so_far, tls_offset_total, tls_max_align;
  module_record* deferred_list_head;
  module_record* scope_tail;
  module_record* module_list_tail;
};

void scope_revert(module_record* tail) {
  for (module_record* m = tail->next_in_scope; m;) {
    module_record* next = m->next_in_scope;
    // scope_add takes a non-null link to mean "already in scope", so a leftover link would block a
    // later add.
    m->next_in_scope = nullptr;
    m = next;
  }
  tail->next_in_scope = nullptr;
  scope_tail = tail;
}

void roll_back(const rollback_point& rp) {
  scope_revert(rp.scope_tail);
  module_record* m = rp.module_list_tail->next_module;
  while (m) {
    module_record* next = m->next_module;
    for (tlsdesc_record* d = m->tlsdesc_records; d;) {
      tlsdesc_record* n = d->next;
      internal_free(d);
      d = n;
    }
    // Frees a path that expand_origin allocated, but not the raw string inside the mapped file or
    // the empty literal.
    if (m->search_path && m->search_path != m->search_path_raw && *m->search_path)
      internal_free(const_cast<char*>(m->search_path));
    if (m->dep_list != empty_dep_list && m->dep_list != static_dep_list) internal_free(m->dep_list);
    internal_free(m->pending_lazy);
    unmap_module_record(m);
    m = next;
  }
  last_tls_image = rp.last_tls_image;
  if (!last_tls_image) runtime_state.tls_images = nullptr;
  else last_tls_image->next_image = nullptr;
  tls_modules_so_far = rp.tls_modules_so_far;
  tls_offset_total = rp.tls_offset_total;
  tls_max_align = rp.tls_max_align;
  deferred_list_head = rp.deferred_list_head;
  module_list_tail = rp.module_list_tail;
  module_list_tail->next_module = nullptr;
}

}  // namespace

read_guard::read_guard() { pthread_rwlock_rdlock(&loader_lock); }
read_guard::~read_guard() { pthread_rwlock_unlock(&loader_lock); }

// The path name and reserved TLS memory share the record's allocation, so they go with it in one
// free.
void unmap_module_record(module_record* m) {
  if (m->mapping_length) sys(SYS_munmap, m->mapping_start, m->mapping_length);
  internal_free(m);
}

void set_dl_error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  set_dl_error_v(fmt, ap);
  va_end(ap);
}

// The text is recorded before the jump, which abandons the frames up to dlopen. With no recovery
// point armed, this returns.
void runtime_error_v(const char* fmt, va_list ap) {
  set_dl_error_v(fmt, ap);
  if (failure_jump_set) __builtin_longjmp(failure_jump, 1);
}

module_record* addr_to_module(uintptr_t address) {
  for (module_record* m = module_list_head; m; m = m->next_module) {
    uintptr_t base = reinterpret_cast<uintptr_t>(m->load_base);
    for (int i = 0; m->phdr_table && i < m->phdr_count; i++) {
      auto* ph = reinterpret_cast<const Elf64_Phdr*>(reinterpret_cast<const unsigned char*>(m->phdr_table) +
                                                     i * m->phdr_entry_size);
      if (ph->p_type == PT_LOAD && address >= base + ph->p_vaddr && address < base + ph->p_vaddr + ph->p_memsz)
        return m;
    }
    // An address inside this mapping but outside its segments can't belong to a later module, so
    // the search ends here.
    uintptr_t start = reinterpret_cast<uintptr_t>(m->mapping_start);
    if (address >= start && address < start + m->mapping_length) return nullptr;
  }
  return nullptr;
}

// A negative `who` takes both locks, any other value releases them. dlopen also takes ctor_mutex
// while holding loader_lock, so this order has to match or the two can deadlock.
void loader_fork_guard(int who) {
  if (who < 0) {
    pthread_rwlock_wrlock(&loader_lock);
    pthread_mutex_lock(&ctor_mutex);
  } else {
    pthread_mutex_unlock(&ctor_mutex);
    pthread_rwlock_unlock(&loader_lock);
  }
}

}  // namespace tarn

using namespace tarn;

// Loads under the write lock and runs constructors after releasing it. A failure is either a null
// from load_module or a jump from runtime_error_v, which lands at the setjmp and rolls back; both
// end at `done`, which restores the debugger state.
extern "C" void* dlopen(const char* file, int mode) {
  if (!file) return &program_record;
  thread_descriptor* self = current_thread();
  unsigned char saved_cancel = self->cancel_state;
  self->cancel_state = cancel_disabled;
  pthread_rwlock_wrlock(&loader_lock);
  thread_creation_lock_exclusive();
  debugger_record.r_state = r_debug::RT_ADD;
  _dl_debug_state();

  // Volatile because both change between setjmp and the jump back, which would otherwise leave
  // their values indeterminate.
  module_record* volatile result = nullptr;
  module_record** volatile queue = nullptr;
  size_t old_tls_count = tls_modules_so_far;
  rollback_point rp;
  if (exit_started) {
    set_dl_error("Cannot dlopen while program is exiting.");
    goto done;
  }
  rp = {last_tls_image, tls_modules_so_far, tls_offset_total, tls_max_align,
        deferred_list_head, scope_tail, module_list_tail};
  noload_mode = (mode & RTLD_NOLOAD) != 0;
  if (__builtin_setjmp(failure_jump)) {
    failure_jump_set = false;
    roll_back(rp);
    if (queue) free_ctor_queue(queue);
    queue = nullptr;
    result = nullptr;
    goto done;
  }
  failure_jump_set = true;
  {
    module_record* m = load_module(file, &program_record);
    // On null, load_module has appended no module and taken no TLS id, so there is nothing to roll
    // back.
    if (!m) {
      failure_jump_set = false;
      if (noload_mode) set_dl_error("Library %s is not already loaded", file);
      else set_dl_error("Error loading shared library %s: %m", file);
      goto done;
    }
    // load_needed appends to the list being walked, so the loop also reaches indirect
    // dependencies.
    if (!m->dep_list)
      for (module_record* p = m; p; p = p->next_module) load_needed(p);
    if (!m->full_deps_built) build_full_deps(m);
    pthread_mutex_lock(&ctor_mutex);
    bool constructed = m->constructors_done;
    pthread_mutex_unlock(&ctor_mutex);
    if (!constructed) queue = build_ctor_queue(m);
    if (!m->relocation_done && (mode & RTLD_LAZY)) {
      setup_deferred_relocs(m);
      for (module_record** d = m->dep_list; *d; d++)
        if (!(*d)->relocation_done) setup_deferred_relocs(*d);
    }
    // Relocation looks names up in the global scope, so the module and its dependencies join it
    // first. Without RTLD_GLOBAL the scope is cut back to its old tail afterwards.
    if (!m->relocation_done || (mode & RTLD_GLOBAL)) {
      bool was_relocated = m->relocation_done;
      scope_add(m);
      for (module_record** d = m->dep_list; *d; d++) scope_add(*d);
      if (!was_relocated) relocate_modules(m);
      if (!(mode & RTLD_GLOBAL)) scope_revert(rp.scope_tail);
    }
    retry_deferred();
    // No rollback is possible from here on; the remaining steps use memory that load_module
    // already reserved.
    failure_jump_set = false;
    recompute_static_tls();
    if (tls_modules_so_far != old_tls_count) install_new_tls_blocks(old_tls_count);
    result = m;
  }
done:
  noload_mode = 0;
  debugger_record.r_state = r_debug::RT_CONSISTENT;
  _dl_debug_state();
  thread_creation_unlock_exclusive();
  if (result) load_generation++;
  pthread_rwlock_unlock(&loader_lock);
  // Both locks are released by now, so a constructor can call dlopen itself without deadlocking.
  if (queue) {
    run_ctor_queue(queue);
    free_ctor_queue(queue);
  }
  self->cancel_state = saved_cancel;
  return result;
}

extern "C" __attribute__((noinline)) void* dlsym(void* __restrict handle, const char* __restrict name) {
  // Taken in dlsym itself, and dlsym is not inlined, because RTLD_NEXT depends on which module
  // made the call.
  uintptr_t caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  read_guard g;
  symbol_match s = {nullptr, nullptr};
  if (!handle || handle == &program_record) {
    s = lookup_symbol(&program_record, name, false);
  } else if (handle == RTLD_NEXT) {
    module_record* from = addr_to_module(caller);
    if (!from) from = &program_record;
    // The modules after the caller in load order, then the scope onwards.
    for (module_record* m = from->next_module; m && !s.symbol; m = m->next_module) {
      module_record* saved = m->next_in_scope;
      m->next_in_scope = nullptr;
      s = lookup_symbol(m, name, false);
      m->next_in_scope = saved;
      if (s.symbol) break;
    }
  } else {
    if (!is_loaded(handle)) {
      set_dl_error("Invalid library handle %p", handle);
      return nullptr;
    }
    auto* m = static_cast<module_record*>(handle);
    module_record* saved = m->next_in_scope;
    m->next_in_scope = nullptr;
    s = lookup_symbol(m, name, false);
    m->next_in_scope = saved;
    for (module_record** d = m->dep_list; !s.symbol && d && *d; d++) {
      module_record* dm = *d;
      module_record* dsaved = dm->next_in_scope;
      dm->next_in_scope = nullptr;
      s = lookup_symbol(dm, name, false);
      dm->next_in_scope = dsaved;
    }
  }
  if (!s.symbol) {
    set_dl_error("Symbol not found: %s", name);
    return nullptr;
  }
  if (ELF64_ST_TYPE(s.symbol->st_info) == STT_TLS) {
    // A TLS symbol's value is an offset in its module's block, so the result is the calling
    // thread's own copy.
    uintptr_t v[2] = {s.module->tls_module_id, s.symbol->st_value};
    return __tls_get_addr(v);
  }
  return s.module->load_base + s.symbol->st_value;
}

// Nothing is unmapped or counted, so a valid handle stays valid after closing. A null or unknown
// handle returns 1.
extern "C" int dlclose(void* handle) {
  read_guard g;
  if (is_loaded(handle)) return 0;
  set_dl_error("Invalid library handle %p", handle);
  return 1;
}

extern "C" char* dlerror() {
  thread_descriptor* self = current_thread();
  if (!(self->flag_bits & flag_dl_error_pending)) return nullptr;
  // The flag is cleared but the buffer stays, so the text lasts until this thread's next error,
  // while a second call returns null.
  self->flag_bits &= static_cast<unsigned char>(~flag_dl_error_pending);
  if (self->dl_error_text == allocation_failed_marker)
    return const_cast<char*>("Dynamic linker failed to allocate memory for error message");
  return self->dl_error_text;
}

extern "C" int dlinfo(void* handle, int request, void* out) {
  {
    read_guard g;
    if (!is_loaded(handle)) {
      set_dl_error("Invalid library handle %p", handle);
      return -1;
    }
  }
  if (request == RTLD_DI_LINKMAP) {
    *static_cast<void**>(out) = handle;
    return 0;
  }
  set_dl_error("Unsupported request %d", request);
  return -1;
}

namespace {

size_t symbol_count(const module_record* m) {
  if (m->sysv_hash_table) return m->sysv_hash_table[1];
  const uint32_t* t = m->gnu_hash_table;
  if (!t) return 0;
  uint32_t nbuckets = t[0], symoffset = t[1], bloom_size = t[2];
  const uint32_t* buckets = t + 4 + 2 * bloom_size;
  const uint32_t* chain = buckets + nbuckets;
  uint32_t last = 0;
  for (uint32_t i = 0; i < nbuckets; i++)
    if (buckets[i] > last) last = buckets[i];
  // The GNU table stores no total, so the highest chain is followed to the entry with its low bit
  // set. With symoffset 1 and highest bucket 4, an even chain[3] and odd chain[4] give a count of
  // 6. When all buckets are empty, just the unhashed symbols remain.
  if (last < symoffset) return symoffset;
  while (!(chain[last - symoffset] & 1)) last++;
  return last + 1;
}

}  // namespace

extern "C" int dladdr(const void* address, Dl_info* info) {
  uintptr_t a = reinterpret_cast<uintptr_t>(address);
  module_record* m;
  {
    read_guard g;
    m = addr_to_module(a);
  }
  if (!m) return 0;
  const Elf64_Sym* best = nullptr;
  uintptr_t best_addr = 0;
  uintptr_t base = reinterpret_cast<uintptr_t>(m->load_base);
  size_t n = symbol_count(m);
  for (size_t i = 0; i < n; i++) {
    const Elf64_Sym& s = m->symbol_table[i];
    unsigned type = ELF64_ST_TYPE(s.st_info), bind = ELF64_ST_BIND(s.st_info);
    // TLS symbols hold offsets, not addresses.
    if (!s.st_value || !s.st_shndx || type == STT_TLS) continue;
    if (type != STT_NOTYPE && type != STT_OBJECT && type != STT_FUNC && type != STT_COMMON) continue;
    if (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE) continue;
    uintptr_t sa = base + s.st_value;
    if (sa <= a && sa >= best_addr) {
      best = &s;
      best_addr = sa;
      if (sa == a) break;
    }
  }
  // A sized symbol must cover the address: 0x20 bytes at 0x1000 match 0x101f but not 0x1020.
  // Without a match the module's name is still reported and the result is 1.
  if (best && best->st_size && a >= best_addr + best->st_size) best = nullptr;
  info->dli_fname = m->path_name;
  info->dli_fbase = m->mapping_start;
  info->dli_sname = best ? m->string_table + best->st_name : nullptr;
  info->dli_saddr = best ? reinterpret_cast<void*>(best_addr) : nullptr;
  return 1;
}

extern "C" int dl_iterate_phdr(int (*callback)(dl_phdr_info*, size_t, void*), void* data) {
  pthread_rwlock_rdlock(&loader_lock);
  module_record* m = module_list_head;
  // The lock is not held during the callback, which may therefore call dlopen; modules appended
  // meanwhile are visited too.
  pthread_rwlock_unlock(&loader_lock);
  while (m) {
    dl_phdr_info info;
    info.dlpi_addr = reinterpret_cast<uintptr_t>(m->load_base);
    info.dlpi_name = m->path_name;
    info.dlpi_phdr = m->phdr_table;
    info.dlpi_phnum = static_cast<Elf64_Half>(m->phdr_count);
    info.dlpi_adds = load_generation;
    info.dlpi_subs = 0;
    info.dlpi_tls_modid = m->tls_module_id;
    info.dlpi_tls_data = nullptr;
    if (m->tls_module_id) {
      uintptr_t* vec = current_thread()->tls_vector;
      if (m->tls_module_id <= vec[0]) info.dlpi_tls_data = reinterpret_cast<void*>(vec[m->tls_module_id]);
    }
    int r = callback(&info, sizeof info, data);
    if (r) return r;
    pthread_rwlock_rdlock(&loader_lock);
    m = m->next_module;
    pthread_rwlock_unlock(&loader_lock);
  }
  return 0;
}
