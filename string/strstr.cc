// strstr and memmem.
#include <string.h>

#include "string/two_way.h"

namespace {

using uchar = unsigned char;

}  // namespace

extern "C" char* strstr(const char* haystack, const char* needle) noexcept {
  auto n = reinterpret_cast<const uchar*>(needle);
  if (!n[0]) return const_cast<char*>(haystack);
  const char* found = strchr(haystack, n[0]);
  if (!found || !n[1]) return const_cast<char*>(found);
  auto h = reinterpret_cast<const uchar*>(found);
  if (!h[1]) return nullptr;
  if (!n[2]) {
    uint32_t nw = n[0] << 8 | n[1], hw = h[0] << 8 | h[1];
    for (h += 1; *h && (hw & 0xffff) != nw;) hw = hw << 8 | *++h;
    return *h ? const_cast<char*>(reinterpret_cast<const char*>(h - 1)) : nullptr;
  }
  if (!h[2]) return nullptr;
  if (!n[3]) {
    uint32_t nw = uint32_t{n[0]} << 24 | n[1] << 16 | n[2] << 8;
    uint32_t hw = uint32_t{h[0]} << 24 | h[1] << 16 | h[2] << 8;
    for (h += 2; *h && hw != nw;) hw = (hw | *++h) << 8;
    return *h ? const_cast<char*>(reinterpret_cast<const char*>(h - 2)) : nullptr;
  }
  if (!h[3]) return nullptr;
  if (!n[4]) {
    uint32_t nw = uint32_t{n[0]} << 24 | n[1] << 16 | n[2] << 8 | n[3];
    uint32_t hw = uint32_t{h[0]} << 24 | h[1] << 16 | h[2] << 8 | h[3];
    for (h += 3; *h && hw != nw;) hw = hw << 8 | *++h;
    return *h ? const_cast<char*>(reinterpret_cast<const char*>(h - 3)) : nullptr;
  }
  // Needle length, checking on the way that the haystack is as long.
  size_t l = 4;
  while (n[l]) {
    if (!h[l]) return nullptr;
    l++;
  }
  // No match can end before the first occurrence of the needle's last
  // byte; finding it first (a vector scan) settles many inputs before the
  // needle is even factorised.
  auto last = reinterpret_cast<const uchar*>(strchrnul(reinterpret_cast<const char*>(h + l - 1), n[l - 1]));
  if (!*last) return nullptr;
  if (last - (l - 1) > h) h = last - (l - 1);
  tarn::byte_shift bs;
  bs.init(n, l);
  auto t = tarn::prepare_needle<uchar, uchar>(n, l);
  const uchar* z = last + 1;  // bytes before z are known to be non-zero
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
  return const_cast<char*>(reinterpret_cast<const char*>(tarn::two_way_search(h, t, &bs, ensure, find_last)));
}

extern "C" void* memmem(const void* haystack, size_t k, const void* needle, size_t l) noexcept {
  auto n = static_cast<const uchar*>(needle);
  if (l == 0) return const_cast<void*>(haystack);
  if (k < l) return nullptr;
  auto h = static_cast<const uchar*>(memchr(haystack, n[0], k));
  if (!h || l == 1) return const_cast<uchar*>(h);
  k -= static_cast<size_t>(h - static_cast<const uchar*>(haystack));
  if (k < l) return nullptr;
  if (l == 2) {
    uint32_t nw = n[0] << 8 | n[1], hw = h[0] << 8 | h[1];
    for (h += 2, k -= 2; k && (hw & 0xffff) != nw; k--) hw = hw << 8 | *h++;
    return (hw & 0xffff) == nw ? const_cast<uchar*>(h - 2) : nullptr;
  }
  if (l == 3) {
    uint32_t nw = uint32_t{n[0]} << 24 | n[1] << 16 | n[2] << 8;
    uint32_t hw = uint32_t{h[0]} << 24 | h[1] << 16 | h[2] << 8;
    for (h += 3, k -= 3; k && hw != nw; k--) hw = (hw | *h++) << 8;
    return hw == nw ? const_cast<uchar*>(h - 3) : nullptr;
  }
  if (l == 4) {
    uint32_t nw = uint32_t{n[0]} << 24 | n[1] << 16 | n[2] << 8 | n[3];
    uint32_t hw = uint32_t{h[0]} << 24 | h[1] << 16 | h[2] << 8 | h[3];
    for (h += 4, k -= 4; k && hw != nw; k--) hw = hw << 8 | *h++;
    return hw == nw ? const_cast<uchar*>(h - 4) : nullptr;
  }
  const uchar* end = h + k;
  // As in strstr: no match ends before the needle's last byte first occurs.
  auto last = static_cast<const uchar*>(memchr(h + l - 1, n[l - 1], k - (l - 1)));
  if (!last) return nullptr;
  h = last - (l - 1);
  tarn::byte_shift bs;
  bs.init(n, l);
  auto t = tarn::prepare_needle<uchar, uchar>(n, l);
  auto ensure = [end, l](const uchar* w) { return static_cast<size_t>(end - w) >= l; };
  auto find_last = [end, last = n[l - 1]](const uchar* p) -> const uchar* {
    return p < end ? static_cast<const uchar*>(memchr(p, last, static_cast<size_t>(end - p))) : nullptr;
  };
  return const_cast<uchar*>(tarn::two_way_search(h, t, &bs, ensure, find_last));
}
