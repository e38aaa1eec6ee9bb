// The heap core: metadata pages, rings of slot groups, building and
// releasing groups, donated memory and the fork hook.
#include "alloc/heap.h"

#include <errno.h>
#include <string.h>
#include "alloc/alloc.h"
#include "runtime/lock.h"
#include "runtime/syscall.h"

namespace tarn {

constinit heap_state_record heap_state = {};
constinit volatile int heap_lock = 0;

namespace {
constexpr int futex_wait_private = 128;
constexpr int futex_wake_private = 129;
// Pauses a thread spends watching a taken heap lock before it sleeps: a
// few microseconds, several times the longest usual critical section.
constexpr int heap_lock_spins = 200;
}  // namespace

// The first compare-and-swap found the lock taken: spin while it stays
// taken, then sleep with the lock marked as having sleepers.
void heap_lock_contended() {
  for (int k = 0; k < heap_lock_spins; k++) {
    spin_pause();
    if (atomic_load_relaxed(&heap_lock) == 0 && atomic_cas(&heap_lock, 0, heap_lock_held) == 0) return;
  }
  while (atomic_swap(&heap_lock, heap_lock_sleepers) != 0)
    sys(SYS_futex, &heap_lock, futex_wait_private, heap_lock_sleepers, nullptr);
}

void heap_lock_wake() { sys(SYS_futex, &heap_lock, futex_wake_private, 1); }

constinit char malloc_replaced = 0;
constinit char aligned_alloc_replaced = 0;

namespace {

constexpr int prot_none = 0;
constexpr int prot_read_write = 3;
constexpr int map_private_anonymous = 0x02 | 0x20;
constexpr int map_fixed = 0x10;

// Every class maps to the one that holds the same request without a search.
constexpr bool classes_consistent() {
  for (size_t q = 0; q < 8191; q++) {
    size_t n = q * unit + 12;  // the largest request with this quotient
    int c = class_for_size(n);
    if (usable_size(c) < n) return false;
    if (c > 0 && usable_size(c - 1) >= n - 15 && q > 0) return false;
  }
  return class_for_size(direct_threshold - 1) == class_count - 1;
}
static_assert(classes_consistent());

void* map_anonymous(void* at, size_t length, int prot, int extra) {
  long r = sys(SYS_mmap, at, length, prot, map_private_anonymous | extra, -1, 0);
  if (is_error_result(r)) {
    set_errno(static_cast<int>(-r));
    return nullptr;
  }
  return reinterpret_cast<void*>(r);
}

bool churn_tracked_class(int c) { return c >= churn_first && c <= churn_last; }

bool class_churning(int c) { return churn_tracked_class(c) && heap_state.churn[c - churn_first] >= 100; }

// ---------------------------------------------------------------- rings

void ring_append(group_meta** head, group_meta* m) {
  heap_check(m->ring_next == nullptr && m->ring_prev == nullptr);
  group_meta* h = *head;
  if (!h) {
    m->ring_prev = m->ring_next = m;
    *head = m;
    return;
  }
  m->ring_next = h;
  m->ring_prev = h->ring_prev;
  h->ring_prev->ring_next = m;
  h->ring_prev = m;
}

void ring_remove(group_meta** head, group_meta* m) {
  if (m->ring_next == m) {
    *head = nullptr;
  } else {
    m->ring_prev->ring_next = m->ring_next;
    m->ring_next->ring_prev = m->ring_prev;
    if (*head == m) *head = m->ring_next;
  }
  m->ring_prev = m->ring_next = nullptr;
}

// ---------------------------------------------------------------- metadata

void set_check_value() {
  uint64_t v = 0;
  bool found = false;
  if (uintptr_t* a = runtime_state.aux_vector) {
    for (; a[0]; a += 2) {
      if (a[0] == 25 && a[1]) {  // AT_RANDOM: 16 bytes from the kernel
        memcpy(&v, reinterpret_cast<const unsigned char*>(a[1]) + 8, sizeof v);
        found = true;
        break;
      }
    }
  }
  if (!found) {
    volatile char probe = 0;
    v = (reinterpret_cast<uintptr_t>(&probe) ^ reinterpret_cast<uintptr_t>(&heap_state)) *
        0x9e3779b97f4a7c15ULL;
    v ^= v >> 29;
  }
  heap_state.check_value = v;
  heap_state.check_ready = true;
}

// A fresh page for metadata: from the reservation, else the program break,
// else a new reservation.  Null (errno set) when none can be had.
meta_page* open_meta_page() {
  heap_state_record& h = heap_state;
  for (;;) {
    if (h.reserved_pages) {
      void* pg = reinterpret_cast<void*>(h.next_reserved_page);
      long r = sys(SYS_mprotect, pg, page, prot_read_write);
      if (is_error_result(r) && r != -ENOSYS) {
        set_errno(static_cast<int>(-r));
        return nullptr;
      }
      h.reserved_pages--;
      h.next_reserved_page += page;
      return static_cast<meta_page*>(pg);
    }
    if (h.heap_break != static_cast<uintptr_t>(-1)) {
      uintptr_t current = static_cast<uintptr_t>(sys(SYS_brk, 0));
      if (h.heap_break == 0) {
        uintptr_t start = (current + page - 1) & ~(page - 1);
        if (static_cast<uintptr_t>(sys(SYS_brk, start + 2 * page)) == start + 2 * page) {
          vm_section_wait();
          if (map_anonymous(reinterpret_cast<void*>(start), page, prot_none, map_fixed)) {
            h.heap_break = start + 2 * page;
            return reinterpret_cast<meta_page*>(start + page);
          }
          sys(SYS_brk, current);
        }
      } else if (current == h.heap_break) {
        // Grow only a break nobody else has moved since.
        if (static_cast<uintptr_t>(sys(SYS_brk, current + page)) == current + page) {
          h.heap_break = current + page;
          return reinterpret_cast<meta_page*>(current);
        }
      }
      h.heap_break = static_cast<uintptr_t>(-1);
    }
    size_t pages = size_t{2} << h.reservation_shift;
    void* r = map_anonymous(nullptr, pages * page, prot_none, 0);
    if (!r) return nullptr;
    h.reservation_shift++;
    h.reserved_pages = static_cast<uint32_t>(pages - 1);  // the first page stays a guard
    h.next_reserved_page = reinterpret_cast<uintptr_t>(r) + page;
  }
}

// ---------------------------------------------------------------- groups

// Moves the returned slots at or below the live limit into ready_slots and
// returns the bits moved.
uint32_t refill(group_meta* m) {
  unsigned limit = m->group_base->live_limit & 31;
  uint32_t below = limit >= 31 ? ~0u : (2u << limit) - 1;
  uint32_t found = atomic_load(&m->returned_slots);
  if (heap_single_threaded()) {
    uint32_t move = found & below;
    m->returned_slots = found & ~move;
    m->ready_slots |= move;
    return move;
  }
  for (;;) {
    uint32_t move = found & below;
    if (!move) return 0;
    uint32_t seen = atomic_cas(&m->returned_slots, found, found & ~move);
    if (seen == found) {
      m->ready_slots |= move;
      return move;
    }
    found = seen;
  }
}

// Brings at least one more page of slots of a group into use.
void raise_live_limit(group_meta* m) {
  size_t stride = slot_stride(m);
  unsigned limit = m->group_base->live_limit & 31;
  size_t count = limit + 2;
  size_t cap = m->top_index + 1u;
  size_t color = reinterpret_cast<uintptr_t>(m->group_base) & (page - 1);
  for (;;) {
    if (count >= cap) break;
    size_t span = color + unit + stride * count;
    if ((span ^ (span + stride - 1)) >= page) break;
    count++;
  }
  if (count > cap) count = cap;
  // The slots coming into use have never been used: their start tags
  // read zero.  Write those zeros, so that the first touch of a fresh page
  // is a write (see build_group).
  if (m->map_pages)
    for (size_t j = limit + 1u; j < count; j++) tag_index(first_slot(m) + stride * j) = 0;
  m->group_base->live_limit = static_cast<unsigned char>((m->group_base->live_limit & ~31u) | (count - 1));
}

bool below_limit_free(const group_meta* m) {
  unsigned limit = m->group_base->live_limit & 31;
  uint32_t below = limit >= 31 ? ~0u : (2u << limit) - 1;
  return (atomic_load(&m->returned_slots) & below) != 0;
}

// Makes the group after the current one current and returns it.  Groups
// on the way that have no free slot (the recent-slot path took their last
// ones) leave the ring; the group left behind has returned slots, so the
// walk ends there at the latest.
group_meta* advance_current(group_meta** head) {
  group_meta* m = *head = (*head)->ring_next;
  while (!(m->ready_slots | atomic_load(&m->returned_slots))) {
    ring_remove(head, m);
    m = *head;
  }
  return m;
}

// Takes a ready slot from the class ring; -1 when the ring has none to give.
int grab_ready(int c, group_meta** meta) {
  group_meta** head = &heap_state.current_group[c];
  for (;;) {
    group_meta* m = *head;
    if (!m) return -1;
    if (m->ready_slots) break;
    if (atomic_load(&m->returned_slots) == 0) {
      ring_remove(head, m);
      continue;
    }
    m = advance_current(head);
    uint32_t all = static_cast<uint32_t>((uint64_t{2} << m->top_index) - 1);
    if (m->may_unmap && atomic_load(&m->returned_slots) == all) m = advance_current(head);
    bool raised = false;
    if (!below_limit_free(m)) {
      if (m->ring_next != m) m = advance_current(head);
      // The next group may also hold only slots beyond its live limit (or a
      // group may be alone): bring another page of its slots into use.
      if (!below_limit_free(m)) {
        raise_live_limit(m);
        raised = true;
      }
    }
    uint32_t whole = static_cast<uint32_t>((uint64_t{2} << m->top_index) - 1);
    bool was_empty = atomic_load(&m->returned_slots) == whole;
    // Every group on the ring now has returned slots, and raising the limit
    // reaches them: an empty move means corruption.
    heap_check(refill(m) != 0);
    // Slots given back to a group that still holds blocks are being reused:
    // the class is in steady use, not churning.  Slots merely brought into
    // use, or a whole group emptied and taken up again, say nothing of that.
    if (!raised && !was_empty && churn_tracked_class(c) && heap_state.churn[c - churn_first])
      heap_state.churn[c - churn_first]--;
    break;
  }
  group_meta* m = *head;
  uint32_t r = m->ready_slots;
  int i = __builtin_ctz(r);
  m->ready_slots = r & (r - 1);
  *meta = m;
  return i;
}

void release_meta(group_meta* m) {
  *m = group_meta{};
  ring_append(&heap_state.recycled_metas, m);
}

// Builds a new group for class `c` that will first serve `n` bytes.
group_meta* build_group(int c, size_t n) {
  heap_state_record& h = heap_state;
  group_meta* m = grab_meta();
  if (!m) return nullptr;
  size_t size = unit * size_class_units[c];
  size_t usage = h.class_capacity[c];
  size_t count;
  if (c <= 8) {
    static constexpr unsigned char small_counts[9][3] = {
        {30, 30, 30}, {31, 15, 15}, {20, 10, 10}, {31, 15, 7}, {25, 12, 6},
        {21, 10, 5},  {18, 8, 4},   {31, 15, 7},  {28, 14, 6},
    };
    count = small_counts[c][2];
    for (int k = 0; k < 3; k++) {
      if (4u * small_counts[c][k] <= usage) {
        count = small_counts[c][k];
        break;
      }
    }
  } else {
    static constexpr unsigned char starts[4] = {28, 24, 20, 32};
    count = starts[c & 3];
    while (!(count & 1) && 4 * count > usage) count >>= 1;
    while (size * count >= 1048576) count >>= 1;
  }
  if (count == 1 && size + unit <= 2048) count = 2;

  slot_group* base;
  unsigned limit;
  size_t map_pages = 0;
  if (size * count + unit > 2048) {
    bool churning = class_churning(c);
    if (churn_tracked_class(c)) {
      uint8_t last = h.last_unmap_tick[c - churn_first];
      uint8_t& ch = h.churn[c - churn_first];
      if (last && static_cast<uint8_t>(h.tick - last) < churn_window) ch = ch + 1 >= 100 ? 150 : ch + 1;
    }
    advance_tick();
    if (!(c & 1) && c < 32) usage += h.class_capacity[c + 1];
    if (4 * count > usage && !churning) {
      size_t total = size * count;
      size_t lower = count;
      if ((c & 3) == 1 && total > 32768) lower = 2;
      else if ((c & 3) == 2 && total > 16384) lower = 3;
      else if ((c & 3) == 0 && total > 32768) lower = 3;
      else if ((c & 3) == 0 && total > 8192) lower = 5;
      if (lower < count) count = lower;
    }
    size_t length = (size * count + unit + page - 1) & ~(page - 1);
    if (!churning && count <= 7) {
      size_t single = (n + 20 + page - 1) & ~(page - 1);
      if (single < size + unit || (single >= 16384 && 2 * count > usage)) {
        count = 1;
        length = single;
      }
    }
    auto mapping = static_cast<unsigned char*>(map_anonymous(nullptr, length, prot_read_write, 0));
    if (!mapping) {
      release_meta(m);
      return nullptr;
    }
    map_pages = length / page;
    h.map_events++;
    // A group of several slots starts a varying number of cache lines into
    // the room its mapping has to spare: page-aligned headers would all
    // compete for the same few cache sets, and every free reads one.
    size_t color = 0;
    if (count > 1) {
      size_t lines = (length - (size * count + unit)) / 64 + 1;
      color = (h.map_events * 0x9e3779b1u >> 12) % lines * 64;
    }
    base = reinterpret_cast<slot_group*>(mapping + color);
    size_t first_page = (page - color - unit) / size;
    limit = first_page ? static_cast<unsigned>(first_page - 1) : 0;
    if (limit > count - 1) limit = static_cast<unsigned>(count - 1);
  } else {
    int outer_class = class_for_size(unit + size * count - 4);
    group_meta* outer;
    size_t outer_size = usable_size(outer_class);
    int oi = grab_slot(outer_class, outer_size, &outer);
    if (oi < 0) {
      release_meta(m);
      return nullptr;
    }
    auto p = static_cast<unsigned char*>(place_in_slot(outer, oi, outer_size, h.map_events));
    p[-3] = static_cast<unsigned char>((p[-3] & 31) | (tail_nested << 5));
    for (size_t i = 0; i <= count; i++) p[unit + size * i - 4] = 0;
    base = reinterpret_cast<slot_group*>(p);
    limit = static_cast<unsigned>(count - 1);
  }
  h.class_capacity[c] += static_cast<uint32_t>(count);
  uint32_t ready = static_cast<uint32_t>((uint64_t{2} << limit) - 1);
  uint32_t all = static_cast<uint32_t>((uint64_t{1} << count) - 1);
  m->ready_slots = ready;
  m->returned_slots = all & ~ready;
  m->group_base = base;
  base->owner = m;
  // A fresh mapping reads as zero: its first touch must be a write, or
  // the page is mapped for reading and faults again on the write, which
  // with threads costs a round of TLB shootdowns.
  if (map_pages) base->live_limit = static_cast<unsigned char>(limit);
  else base->live_limit = static_cast<unsigned char>((base->live_limit & ~31u) | limit);
  base->stride_units = map_pages && count == 1 ? 0 : size_class_units[c];
  m->top_index = count - 1;
  m->may_unmap = 1;
  m->class_index = static_cast<unsigned>(c);
  m->map_pages = map_pages;
  return m;
}

// Whether a group whose last slot is being freed may be given back.
bool wholly_free(const group_meta* m) {
  uint32_t all = static_cast<uint32_t>((uint64_t{2} << m->top_index) - 1);
  return (m->ready_slots | atomic_load(&m->returned_slots)) == all;
}

bool group_may_go(const group_meta* m) {
  if (!m->may_unmap) return false;
  int c = m->class_index;
  if (c == direct_class) return true;
  if (m->top_index == 0 && m->map_pages && slot_stride(m) < unit * size_class_units[c]) return true;
  // A nested group is small and stays when it empties: release_slow gives
  // back the class's previously emptied one in its place.
  if (m->map_pages == 0) return false;
  if (!class_churning(c)) return true;
  group_meta* head = heap_state.current_group[c];
  bool alone = !head || (head == m && m->ring_next == m);
  // A churning class keeps its emptied groups: a burst that needs several
  // groups would otherwise map and unmap all but the last on every round.
  if (!alone) return false;
  size_t count = m->top_index + 1u;
  return 9 * count <= heap_state.class_capacity[c] && count < 20;
}

// Clears the recently-freed hints that name a group being released.
void forget_recent(group_meta* m) {
  recent_slots& r = heap_state.recent[m->class_index];
  for (uint64_t& e : r.entries)
    if (e && entry_meta(e) == m) e = 0;
}

unmap_request release_group(group_meta* m) {
  unmap_request r = {nullptr, 0};
  int c = m->class_index;
  if (c < class_count) {
    heap_state.class_capacity[c] -= static_cast<uint32_t>(m->top_index + 1u);
    forget_recent(m);
    if (heap_state.kept_empty[c] == m) heap_state.kept_empty[c] = nullptr;
  }
  if (m->map_pages) {
    advance_tick();
    if (churn_tracked_class(c)) heap_state.last_unmap_tick[c - churn_first] = heap_state.tick;
    r.base = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(m->group_base) & ~(page - 1));
    r.length = m->map_pages * page;
  } else {
    // Nested: the group lives in a slot of a bigger class.
    unsigned char* p = reinterpret_cast<unsigned char*>(m->group_base);
    m->group_base->owner = nullptr;
    int oi;
    group_meta* outer = locate_meta(p, &oi);
    size_t next_off = static_cast<size_t>(p - (first_slot(outer) + slot_stride(outer) * static_cast<size_t>(oi))) / unit + 1;
    set_tag_word(p, freed_tag);
    r = release_slow(outer, oi, next_off);
  }
  release_meta(m);
  return r;
}

}  // namespace

void advance_tick() {
  heap_state_record& h = heap_state;
  if (h.tick == 255) {
    for (auto& t : h.last_unmap_tick) t = 0;
    h.tick = 1;
  } else {
    h.tick++;
  }
}

group_meta* grab_meta() {
  heap_state_record& h = heap_state;
  if (!h.check_ready) set_check_value();
  group_meta* m = h.recycled_metas;
  if (m) {
    ring_remove(&h.recycled_metas, m);
    return m;
  }
  if (h.fresh_meta_count) {
    h.fresh_meta_count--;
    return h.fresh_meta++;
  }
  meta_page* pg = open_meta_page();
  if (!pg) return nullptr;
  pg->page_check = h.check_value;
  pg->next_page = nullptr;
  pg->record_count = meta_records_per_page;
  if (h.last_meta_page) h.last_meta_page->next_page = pg;
  else h.first_meta_page = pg;
  h.last_meta_page = pg;
  h.fresh_meta = &pg->records[1];
  h.fresh_meta_count = meta_records_per_page - 1;
  pg->records[0] = group_meta{};
  return &pg->records[0];
}

namespace {
void carve_gaps(int c);
}  // namespace

int grab_slot(int c, size_t n, group_meta** meta) {
  if (__builtin_expect(heap_state.gap_classes >> c & 1, 0)) carve_gaps(c);
  int i = grab_ready(c, meta);
  if (i >= 0) return i;
  group_meta* m = build_group(c, n);
  if (!m) return -1;
  m->ready_slots &= ~1u;
  ring_append(&heap_state.current_group[c], m);
  *meta = m;
  return 0;
}

// Takes a group that is about to be released off its class ring.
void leave_ring(group_meta* m) {
  if (!m->ring_next) return;
  int c = m->class_index;
  heap_check(c < class_count);
  group_meta** head = &heap_state.current_group[c];
  bool was_current = *head == m;
  ring_remove(head, m);
  // The next group may legitimately have nothing to move (its free slots
  // all beyond its live limit): grab_ready copes with that.
  if (was_current && *head) refill(*head);
}

unmap_request release_slow(group_meta* m, int i, size_t next_off) {
  uint32_t self = 1u << i;
  uint32_t all = static_cast<uint32_t>((uint64_t{2} << m->top_index) - 1);
  uint32_t free_before = m->ready_slots | atomic_load(&m->returned_slots);
  heap_check((free_before & self) == 0);
  int c = m->class_index;
  unmap_request r = {nullptr, 0};
  if ((free_before | self) == all) {
    if (group_may_go(m)) {
      leave_ring(m);
      return release_group(m);
    }
    if (m->map_pages == 0 && m->may_unmap && c < class_count) {
      // An emptied nested group stays, so that a class whose blocks come
      // and go around a group's worth does not take a group apart and build
      // it again each time; the class's previously emptied one, if it is
      // still wholly free, goes in its place.  (The last free of a nested
      // group thus frees its enclosing slot one emptying later.)
      group_meta* kept = heap_state.kept_empty[c];
      heap_state.kept_empty[c] = m;
      if (kept && kept != m && wholly_free(kept)) {
        leave_ring(kept);
        r = release_group(kept);
      }
    }
  }
  // A group with no free slot left its ring, unless it is still waiting on
  // it (a group the recent-slot path filled up).
  heap_check(c < class_count);
  if (!m->ring_next) ring_append(&heap_state.current_group[c], m);
  if (heap_single_threaded()) m->returned_slots = m->returned_slots | self;
  else atomic_fetch_or(&m->returned_slots, self);
  // A one-slot mapping has a stride of its own: the recent-slot path
  // places at the class stride.  With threads the hints stay unused: taking
  // returned slots through them fills groups, and a free into a full group
  // takes the lock that frees otherwise avoid.
  if (heap_single_threaded() && !(m->top_index == 0 && m->map_pages))
    remember_recent(static_cast<unsigned>(c), recent_entry(m, static_cast<unsigned>(i), next_off));
  return r;
}

void give_back(unmap_request r) {
  if (!r.base) return;
  vm_section_wait();
  sys(SYS_munmap, r.base, r.length);  // the raw call leaves errno alone
}

namespace {

// The pieces a donated range is carved into: for classes 47, 43, 39, ...,
// 3 (every fourth, largest first), one group of one slot of each class
// whose slot and header fit in what is left, one after another from the
// start.  Calls f(class, piece start, piece length) for each.
template <class F>
void gap_pieces(uintptr_t start, uintptr_t end, F f) {
  for (int c = class_count - 1; c >= 3; c -= 4) {
    if (end <= start) break;
    size_t need = unit * size_class_units[c] + unit;
    if (end - start < need) continue;
    f(c, start, need);
    start += need;
  }
}

// Makes the piece of class `c` at `start` a group of one slot of donated
// memory and appends it to the class ring.  False when no record can be
// had.
bool carve_piece(int c, uintptr_t start, size_t length) {
  group_meta* m = grab_meta();
  if (!m) return false;
  memset(reinterpret_cast<void*>(start), 0, length);
  auto base = reinterpret_cast<slot_group*>(start);
  base->owner = m;
  base->stride_units = size_class_units[c];
  m->group_base = base;
  m->ready_slots = 0;
  m->returned_slots = 1;
  m->top_index = 0;
  m->may_unmap = 0;
  m->class_index = static_cast<unsigned>(c);
  m->map_pages = 0;
  unsigned char* slot = first_slot(m);
  tag_wide(slot) = 0;
  tag_index(slot) = freed_index;
  slot[unit * size_class_units[c] - 4] = 0;
  ring_append(&heap_state.current_group[c], m);
  return true;
}

// Carves the pieces of class `c` out of every pending gap, in the order
// the gaps came, so that the class ring holds them as if they had been
// carved on arrival.
void carve_gaps(int c) {
  heap_state_record& h = heap_state;
  uint32_t bit = 1u << (c >> 2);
  bool left = false;
  for (uint32_t k = 0; k < h.gap_count; k++) {
    pending_gap& g = h.gaps[k];
    if (!(g.classes & bit)) continue;
    bool done = true;
    gap_pieces(g.start, g.start + g.length, [&](int pc, uintptr_t at, size_t length) {
      if (pc == c) done = carve_piece(c, at, length);
    });
    if (done) g.classes &= ~bit;
    else left = true;
  }
  if (!left) h.gap_classes &= ~(uint64_t{1} << c);
  // Forget the gaps wholly carved, keeping the order of the others.
  uint32_t kept = 0;
  for (uint32_t k = 0; k < h.gap_count; k++)
    if (h.gaps[k].classes) h.gaps[kept++] = h.gaps[k];
  h.gap_count = kept;
}

}  // namespace

// Donated memory is only noted here: the pieces are carved (zeroed, given
// a record and put on their class ring) when the heap first needs a slot
// of their class, which many libraries' gaps never see.  Start-up thus
// writes nothing into the gaps and takes no metadata page for them.
void adopt_gap(uintptr_t start, uintptr_t end) {
  if (end <= start) return;
  start = (start + unit - 1) & ~(unit - 1);
  end &= ~(unit - 1);
  if (end <= start) return;
  uint32_t classes = 0;
  uint64_t class_bits = 0;
  gap_pieces(start, end, [&](int c, uintptr_t, size_t) {
    classes |= 1u << (c >> 2);
    class_bits |= uint64_t{1} << c;
  });
  if (!classes) return;
  heap_lock_take();
  heap_state_record& h = heap_state;
  if (h.gap_count == pending_gap_slots || end - start > 0xffffffffu) {
    // No room to note it: carve it now.
    gap_pieces(start, end, [&](int c, uintptr_t at, size_t length) { carve_piece(c, at, length); });
  } else {
    h.gaps[h.gap_count++] = pending_gap{start, static_cast<uint32_t>(end - start), classes};
    h.gap_classes |= class_bits;
  }
  heap_lock_give();
}

thread_heap_cache* cache_attach() {
  thread_descriptor* self = current_thread();
  int tid = static_cast<int>(sys(SYS_gettid));
  long pid = sys(SYS_getpid);
  heap_lock_take();
  // A cache given up, or one whose owner has ended (the tid is ours now,
  // or no thread has it).
  thread_heap_cache* tc = heap_state.caches;
  for (; tc; tc = tc->next) {
    int owner = tc->owner_tid;
    if (owner == 0 || owner == tid || sys(SYS_tgkill, pid, owner, 0) == -ESRCH) break;
  }
  if (!tc) {
    long r = sys(SYS_mmap, nullptr, page, prot_read_write, map_private_anonymous, -1, 0);
    if (is_error_result(r)) {
      heap_lock_give();
      return nullptr;
    }
    tc = reinterpret_cast<thread_heap_cache*>(r);
    tc->next = heap_state.caches;
    heap_state.caches = tc;
  }
  tc->owner_tid = tid;
  heap_state.caches_used = true;
  self->heap_cache = tc;
  heap_lock_give();
  return tc;
}

void flush_caches() {
  heap_state.caches_used = false;
  for (thread_heap_cache* tc = heap_state.caches; tc; tc = tc->next) {
    for (unsigned c = 0; c < cache_classes; c++) {
      heap_check(tc->count[c] <= cache_depth);
      while (unsigned k = tc->count[c]) {
        uint64_t e = tc->entries[c][k - 1];
        tc->count[c] = static_cast<uint8_t>(k - 1);
        group_meta* m = entry_meta(e);
        int i = static_cast<int>(entry_index(e));
        heap_check(meta_page_valid(m) && m->class_index == c && i <= static_cast<int>(m->top_index));
        heap_check(((m->ready_slots | m->returned_slots) & (1u << i)) == 0);
        return_slot(m, i, entry_offset(e));
      }
    }
    tc->owner_tid = 0;
  }
  current_thread()->heap_cache = nullptr;
}

void heap_fork_hook(int phase) {
  if (phase < 0) {
    heap_lock_take();
  } else if (phase == 0) {
    heap_lock_give();
  } else {
    heap_lock = 0;
    // Only the forking thread lives on; the others' caches wait for the
    // first flush.
    thread_heap_cache* own = static_cast<thread_heap_cache*>(current_thread()->heap_cache);
    for (thread_heap_cache* tc = heap_state.caches; tc; tc = tc->next)
      tc->owner_tid = tc == own ? static_cast<int>(sys(SYS_gettid)) : 0;
  }
}

}  // namespace tarn
