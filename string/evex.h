// strlen, memchr and strcmp are defined in string/evex.cc, so that on a
// processor with the EVEX level the exported routine is the EVEX kernel
// itself, entered with no jump.  Below that
// level (and at the very first call, before the CPU check has run) they
// go on at once to these forms, in the routines' own files, which choose
// between SSE2 and AVX2.
#pragma once

#include <stddef.h>

namespace tarn::older {

#pragma GCC visibility push(hidden)
size_t strlen(const char* s);
void* memchr(const void* s, int c, size_t n);
int strcmp(const char* l, const char* r);
#pragma GCC visibility pop

}  // namespace tarn::older
