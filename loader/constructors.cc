// Constructor ordering, running constructors, and exit finalisation.
#include <elf.h>
#include "alloc/alloc.h"
#include "loader/constructors.h"
#include "loader/module.h"
#include "loader/runtime_loading.h"
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/thread.h"

namespace tarn {

// Guards ctor_thread, constructors_done, exit_started and the finalise list; run_ctor_queue drops
// it while a constructor runs, so constructors can enter the loader.
constinit pthread_mutex_t ctor_mutex = PTHREAD_MUTEX_INITIALIZER;
constinit pthread_cond_t ctor_done = PTHREAD_COND_INITIALIZER;
// Set with both loader_lock and ctor_mutex held, so holding either one is enough to read it.
constinit int exit_started = 0;

namespace {

// Room for three modules and the terminator when the program is the root.
constinit module_record* static_ctor_queue[4] = {};
constinit module_record** startup_ctor_queue = nullptr;

}  // namespace

// Accepts null and the static queue, neither of which came from the allocator.
void free_ctor_queue(module_record** q) {
  if (q && q != static_ctor_queue) internal_free(q);
}

// Orders `root` and everything reachable from it, dependencies first.
module_record** build_ctor_queue(module_record* root) {
  if (list_mode) return nullptr;
  size_t n = 0;
  for (module_record* m = module_list_head; m; m = m->next_module) m->visit_mark = 0;
  if (root->full_deps_built) {
    // dep_list is complete here, so its length plus root bounds the queue; otherwise every loaded
    // module is counted.
    for (module_record** d = root->dep_list; d && *d; d++) n++;
    n++;
  } else {
    for (module_record* m = module_list_head; m; m = m->next_module) n++;
  }
  n++;
  module_record** q;
  // Three modules plus the null terminator give n = 4 and still avoid the heap.
  if (root == &program_record && n <= 4) {
    q = static_ctor_queue;
    for (size_t i = 0; i < n; i++) q[i] = nullptr;
  } else {
    q = static_cast<module_record**>(internal_calloc(n, sizeof(module_record*)));
    if (!q) {
      report_error("Error allocating constructor queue: %m");
      return nullptr;
    }
  }
  size_t out = 0;
  size_t top = n;  // the work stack grows down from the end
  root->ctor_dep_cursor = 0;
  root->visit_mark = 1;
  q[--top] = root;
  // Finished modules fill q from the front while the stack occupies the back; a module is in one
  // place at a time, so the two cannot collide. If A needs B and C, and B needs C, the output is
  // C, B, A.
  while (top < n) {
    module_record* p = q[top++];
    bool descended = false;
    while (p->ctor_dep_cursor < p->direct_dep_count) {
      module_record* dep = p->dep_list[p->ctor_dep_cursor];
      // Marked modules are skipped, which also ends dependency cycles.
      if (dep->visit_mark) {
        p->ctor_dep_cursor++;
        continue;
      }
      // Puts p back so it is resumed after dep, with its cursor still on dep.
      q[--top] = p;
      dep->ctor_dep_cursor = 0;
      dep->visit_mark = 1;
      q[--top] = dep;
      descended = true;
      break;
    }
    if (!descended) q[out++] = p;
  }
  q[out] = nullptr;
  for (module_record* m = module_list_head; m; m = m->next_module) m->visit_mark = 0;
  for (module_record** e = q; *e; e++) {
    // A negative kernel_tid is taken as a constructor thread lost in a fork; waiting for it would
    // never end.
    if ((*e)->ctor_thread && (*e)->ctor_thread->kernel_tid < 0) {
      const char* name = (*e)->path_name;
      free_ctor_queue(q);
      report_error("State of %s is inconsistent due to multithreaded fork", name);
      return nullptr;
    }
  }
  return q;
}

// Runs the constructors of each queued module that has not had them run. A module claimed by
// another thread is waited for; one claimed by this thread is skipped, which lets a constructor
// start a nested run without blocking on itself.
void run_ctor_queue(module_record** queue) {
  thread_descriptor* self = current_thread();
  pthread_mutex_lock(&ctor_mutex);
  for (; *queue; queue++) {
    module_record* m = *queue;
    while ((m->ctor_thread && m->ctor_thread != self) || exit_started) pthread_cond_wait(&ctor_done, &ctor_mutex);
    if (m->ctor_thread == self || m->constructors_done) continue;
    m->ctor_thread = self;
    dynamic_tags t;
    decode_dynamic(m->dynamic_section, t);
    if (t.has(DT_FINI) || t.has(DT_FINI_ARRAY)) {
      // Linked at the head before its constructors run, so the exit walk visits later modules
      // first.
      m->next_to_finalise = finalise_list_head;
      finalise_list_head = m;
    }
    pthread_mutex_unlock(&ctor_mutex);
    if (t.has(DT_INIT) && t.value[DT_INIT]) reinterpret_cast<void (*)()>(m->load_base + t.value[DT_INIT])();
    if (t.has(DT_INIT_ARRAY)) {
      auto* f = reinterpret_cast<void (**)()>(m->load_base + t.value[DT_INIT_ARRAY]);
      // The size tag is in bytes: 24 with 8-byte pointers means three entries.
      for (size_t i = 0; i < t.value[DT_INIT_ARRAYSZ] / sizeof(void*); i++) f[i]();
    }
    pthread_mutex_lock(&ctor_mutex);
    m->constructors_done = 1;
    m->ctor_thread = nullptr;
    pthread_cond_broadcast(&ctor_done);
  }
  pthread_mutex_unlock(&ctor_mutex);
}

void build_startup_ctor_queue() { startup_ctor_queue = build_ctor_queue(&program_record); }

void run_startup_constructors() {
  module_record** q = startup_ctor_queue;
  if (!q) return;
  run_ctor_queue(q);
  free_ctor_queue(q);
  startup_ctor_queue = nullptr;
}

// Walks the finalise list at exit. Setting exit_started makes run_ctor_queue wait instead of
// starting another module, while a listed module still being constructed by another thread is
// given time to finish.
void run_module_destructors() {
  pthread_rwlock_wrlock(&loader_lock);
  pthread_mutex_lock(&ctor_mutex);
  exit_started = 1;
  pthread_rwlock_unlock(&loader_lock);
  thread_descriptor* self = current_thread();
  for (module_record* m = finalise_list_head; m; m = m->next_to_finalise) {
    while (m->ctor_thread && m->ctor_thread != self) pthread_cond_wait(&ctor_done, &ctor_mutex);
    // Reached when exit was called from this module's own constructor, so its destructors are
    // skipped.
    if (!m->constructors_done) continue;
    dynamic_tags t;
    decode_dynamic(m->dynamic_section, t);
    if (t.has(DT_FINI_ARRAY)) {
      auto* f = reinterpret_cast<void (**)()>(m->load_base + t.value[DT_FINI_ARRAY]);
      // Counts down, so the array runs in reverse, with DT_FINI after it, mirroring the order of
      // construction.
      for (size_t i = t.value[DT_FINI_ARRAYSZ] / sizeof(void*); i--;) f[i]();
    }
    if (t.has(DT_FINI) && t.value[DT_FINI]) reinterpret_cast<void (*)()>(m->load_base + t.value[DT_FINI])();
  }
  // ctor_mutex stays held: no constructor starts from now on.
}

}  // namespace tarn
