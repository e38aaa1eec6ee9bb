// A few mappings of ended (joined) threads kept for reuse, so that a new
// thread of the same size costs no mapping calls and no fresh page faults.
#pragma once

#include <stddef.h>

namespace tarn {

// A kept mapping of exactly `length` bytes with a `guard`-byte guard at its
// start, or null.
unsigned char* take_cached_mapping(size_t length, size_t guard);

// Keeps the mapping of a thread that is completely gone, or unmaps it.
void release_thread_mapping(void* start, size_t length, size_t guard);

}  // namespace tarn
