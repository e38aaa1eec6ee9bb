// strstr and memmem: the vector filter of string/substring.h, and the
// two-way search of string/two_way.h where the filter would do too much.
#include <string.h>

#include "string/cpu.h"
#include "string/substring.h"
#include "string/two_way.h"

namespace {

using uchar = unsigned char;
using tarn::simd::sse2;

// The two-way search from the window at h to the haystack's first zero;
// the bytes before z are known to be non-zero.
const uchar* two_way_string(const uchar* h, const uchar* n, size_t l, const uchar* z) {
  tarn::byte_shift bs;
  bs.init(n, l);
  auto t = tarn::prepare_needle<uchar, uchar>(n, l);
  auto ensure = [&z, l](const uchar* w) {
    if (static_cast<size_t>(z - w) >= l) return true;
    size_t grow = l | 63;
    auto end = static_cast<const uchar*>(memchr(z, 0, grow));
    if (end) {
      z = end;
      return static_cast<size_t>(end - w) >= l;
    }
    z += grow;
    return true;
  };
  auto find_last = [&z, last = n[l - 1]](const uchar* p) -> const uchar* {
    auto f = reinterpret_cast<const uchar*>(strchrnul(reinterpret_cast<const char*>(p), last));
    if (f > z) z = f;  // every byte before f is non-zero
    return *f ? f : nullptr;
  };
  return tarn::two_way_search(h, t, &bs, ensure, find_last);
}

// The two-way search from the window at h to end.
const uchar* two_way_block(const uchar* h, const uchar* end, const uchar* n, size_t l) {
  tarn::byte_shift bs;
  bs.init(n, l);
  auto t = tarn::prepare_needle<uchar, uchar>(n, l);
  auto ensure = [end, l](const uchar* w) { return static_cast<size_t>(end - w) >= l; };
  auto find_last = [end, last = n[l - 1]](const uchar* p) -> const uchar* {
    return p < end ? static_cast<const uchar*>(memchr(p, last, static_cast<size_t>(end - p))) : nullptr;
  };
  return tarn::two_way_search(h, t, &bs, ensure, find_last);
}

}  // namespace

extern "C" char* strstr(const char* haystack, const char* needle) noexcept {
  auto h = reinterpret_cast<const uchar*>(haystack);
  auto n = reinterpret_cast<const uchar*>(needle);
  if (!n[0]) return const_cast<char*>(haystack);
  if (!n[1]) return strchr(haystack, n[0]);
  size_t l;
  if (tarn::page_room(n, 16)) {
    // Short needles end in their first 16 bytes.
    uint32_t z = sse2::mask(sse2::eq(sse2::load(n), sse2::zero()));
    l = z ? tarn::simd::ctz(z) : 16 + strlen(needle + 16);
  } else {
    l = strlen(needle);
  }
  tarn::filter_result r = tarn::use_avx2() ? tarn::avx2::find_string(h, n, l) : tarn::find_string<sse2>(h, n, l);
  if (r.resume) r.found = two_way_string(r.resume, n, l, r.resume + l - 1);
  return const_cast<char*>(reinterpret_cast<const char*>(r.found));
}

extern "C" void* memmem(const void* haystack, size_t k, const void* needle, size_t l) noexcept {
  auto h = static_cast<const uchar*>(haystack);
  auto n = static_cast<const uchar*>(needle);
  if (l == 0) return const_cast<void*>(haystack);
  if (k < l) return nullptr;
  if (l == 1) return const_cast<void*>(memchr(h, n[0], k));
  const uchar* end = h + k;
  tarn::filter_result r = tarn::use_avx2() ? tarn::avx2::find_block(h, end, n, l)
                                           : tarn::filter_search<sse2, true>(h, end, n, l);
  if (r.resume) r.found = two_way_block(r.resume, end, n, l);
  return const_cast<uchar*>(r.found);
}
