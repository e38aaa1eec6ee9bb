// The AVX2 instances of the string kernels.  This is the only file built
// with -mavx2 (string/flags.mk); its functions run only after use_avx2()
// has found the instructions, and every helper they use is inlined, so no
// AVX2 code leaks into a routine shared with older processors.
#include "string/compare.h"
#include "string/copy.h"
#include "string/fill.h"
#include "string/scan.h"
#include "string/substring.h"

#ifndef __AVX2__
#error "string/avx2.cc must be built with -mavx2"
#endif

namespace tarn::avx2 {

using V = simd::avx2;

void* move_above_32(unsigned char* d, const unsigned char* s, size_t n) { return tarn::move_above_32<V>(d, s, n); }
void* fill_above_32(unsigned char* d, int c, size_t n) { return tarn::fill_above_32<V>(d, c, n); }
int compare_blocks(const unsigned char* a, const unsigned char* b, size_t n) { return tarn::compare_blocks<V>(a, b, n); }
int compare_strings(const unsigned char* a, const unsigned char* b) { return tarn::compare_strings<V>(a, b); }
int compare_strings_aligned(const unsigned char* a, const unsigned char* b) {
  return tarn::compare_strings_aligned<V>(a, b);
}
int compare_strings_n(const unsigned char* a, const unsigned char* b, size_t n) {
  return tarn::compare_strings_n<V>(a, b, n);
}
char* copy_string(unsigned char* d, const unsigned char* s) { return tarn::copy_string<V>(d, s); }
size_t string_length(const char* s) { return tarn::string_length<V>(s); }
size_t string_length_from(const char* s, const char* t) { return tarn::string_length_from<V>(s, t); }
const char* find_byte_n(const char* s, int c, size_t n) { return scan_forward_n<V>(s, n, simd::match_byte<V>(c)); }
const char* find_byte(const char* s, int c) { return scan_forward<V>(s, simd::match_byte<V>(c)); }
const char* find_last_byte_n(const char* s, int c, size_t n) {
  return scan_backward_n<V>(s, n, simd::match_byte<V>(c));
}
const char* find_byte_or_zero(const char* s, int c) { return scan_forward<V>(s, simd::match_byte_or_zero<V>(c)); }
const char* find_char(const char* s, int c) {
  const char* p = scan_forward<V>(s, simd::match_byte_or_zero<V>(c));
  return *p == static_cast<char>(c) ? p : nullptr;
}

filter_result find_string(const unsigned char* h, const unsigned char* n, size_t l) {
  return tarn::find_string<V>(h, n, l);
}
filter_result find_block(const unsigned char* h, const unsigned char* end, const unsigned char* n, size_t l) {
  return filter_search<V, true>(h, end, n, l);
}

}  // namespace tarn::avx2
