// Thread-specific data: keys, values and the destructor passes at exit.
#include <errno.h>
#include <pthread.h>
#include "process/signal.h"
#include "runtime/thread.h"
#include "thread/lifecycle.h"

namespace tarn {

constinit pthread_rwlock_t tsd_key_lock = {};

namespace {

using destructor = void (*)(void*);

// Marks a key made without a destructor (a null slot is a free key).
void no_destructor(void*) {}

constinit destructor tsd_key_table[tsd_key_count] = {};
constinit unsigned next_key_hint = 0;

}  // namespace

void run_tsd_destructors(thread_descriptor* self) {
  void** slots = self->tsd_slots;
  if (!slots) return;
  for (unsigned pass = 0; pass < destructor_passes && (self->flag_bits & flag_tsd_dirty); pass++) {
    pthread_rwlock_rdlock(&tsd_key_lock);
    self->flag_bits &= ~flag_tsd_dirty;
    for (unsigned k = 0; k < tsd_key_count; k++) {
      void* value = slots[k];
      destructor d = tsd_key_table[k];
      slots[k] = nullptr;
      if (value && d && d != no_destructor) {
        pthread_rwlock_unlock(&tsd_key_lock);
        d(value);
        pthread_rwlock_rdlock(&tsd_key_lock);
      }
    }
    pthread_rwlock_unlock(&tsd_key_lock);
  }
}

}  // namespace tarn

using namespace tarn;

extern "C" int pthread_key_create(pthread_key_t* key, void (*dtor)(void*)) noexcept {
  thread_descriptor* self = current_thread();
  if (!self->tsd_slots) self->tsd_slots = initial_tsd_slots;
  if (!dtor) dtor = no_destructor;
  pthread_rwlock_wrlock(&tsd_key_lock);
  unsigned start = next_key_hint;
  for (unsigned i = 0; i < tsd_key_count; i++) {
    unsigned k = (start + i) % tsd_key_count;
    if (!tsd_key_table[k]) {
      tsd_key_table[k] = dtor;
      next_key_hint = k;
      pthread_rwlock_unlock(&tsd_key_lock);
      *key = k;
      return 0;
    }
  }
  pthread_rwlock_unlock(&tsd_key_lock);
  return EAGAIN;
}

extern "C" int pthread_key_delete(pthread_key_t key) noexcept {
  if (key >= tsd_key_count) return EINVAL;
  unsigned long old_mask;
  block_signals(application_signal_mask, &old_mask);
  pthread_rwlock_wrlock(&tsd_key_lock);
  thread_list_lock_take();
  thread_descriptor* self = current_thread();
  thread_descriptor* td = self;
  do {
    if (td->tsd_slots) td->tsd_slots[key] = nullptr;
    td = td->list_next;
  } while (td != self);
  thread_list_lock_give();
  tsd_key_table[key] = nullptr;
  pthread_rwlock_unlock(&tsd_key_lock);
  restore_signals(&old_mask);
  return 0;
}

// The two accessors are tiny and called in tight loops: each starts a
// cache line, so that its speed does not depend on where the rest of the
// library happens to put it.
extern "C" __attribute__((aligned(64))) void* pthread_getspecific(pthread_key_t key) noexcept {
  if (key >= tsd_key_count) return nullptr;
  void** slots = current_thread()->tsd_slots;
  return slots ? slots[key] : nullptr;
}

extern "C" __attribute__((aligned(64))) int pthread_setspecific(pthread_key_t key, const void* value) noexcept {
  if (key >= tsd_key_count) return EINVAL;
  thread_descriptor* self = current_thread();
  if (!self->tsd_slots) self->tsd_slots = initial_tsd_slots;
  if (self->tsd_slots[key] != value) {
    self->tsd_slots[key] = const_cast<void*>(value);
    self->flag_bits |= flag_tsd_dirty;
  }
  return 0;
}
