// The cache of thread mappings.
#include "thread/stack_cache.h"

#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"

namespace tarn {
namespace {

struct cached_mapping {
  unsigned char* start;
  size_t length;
  size_t guard;
};

constexpr int cache_slots = 16;
constexpr size_t cache_byte_limit = size_t{32} << 20;

constinit cached_mapping cache[cache_slots] = {};
constinit int cache_count = 0;
constinit size_t cache_bytes = 0;
// Only ever tried, never waited for: a busy cache is simply bypassed (so a
// fork can never leave it locked for the child either).
constinit volatile int cache_busy = 0;

bool try_enter() { return atomic_swap(&cache_busy, 1) == 0; }
void leave() { atomic_store(&cache_busy, 0); }

}  // namespace

unsigned char* take_cached_mapping(size_t length, size_t guard) {
  if (!atomic_load_relaxed(&cache_count) || !try_enter()) return nullptr;
  unsigned char* found = nullptr;
  for (int i = 0; i < cache_count; i++) {
    if (cache[i].length == length && cache[i].guard == guard) {
      found = cache[i].start;
      cache_bytes -= length;
      cache[i] = cache[--cache_count];
      break;
    }
  }
  leave();
  return found;
}

void release_thread_mapping(void* start, size_t length, size_t guard) {
  if (try_enter()) {
    if (cache_count < cache_slots && cache_bytes + length <= cache_byte_limit) {
      cache[cache_count++] = {static_cast<unsigned char*>(start), length, guard};
      cache_bytes += length;
      leave();
      return;
    }
    leave();
  }
  vm_section_wait();
  sys(SYS_munmap, start, length);
}

}  // namespace tarn
