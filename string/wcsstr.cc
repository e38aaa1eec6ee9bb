// wcsstr and wcswcs: two-way search over wide characters.
#include <wchar.h>

#include "string/two_way.h"

// Jumps to the first occurrence of the needle's first element, then runs the two-way search from
// there. The haystack's length is never measured up front; the ensure callback looks for its
// terminator in steps as the window advances.
extern "C" wchar_t* wcsstr(const wchar_t* __restrict haystack, const wchar_t* __restrict needle) noexcept {
  if (!needle[0]) return const_cast<wchar_t*>(haystack);
  const wchar_t* h = wcschr(haystack, needle[0]);
  if (!h || !needle[1]) return const_cast<wchar_t*>(h);
  size_t l = 1;
  while (needle[l]) {
    // A haystack shorter than the needle ends here; passing the loop proves that l elements from h
    // are non-zero.
    if (!h[l]) return nullptr;
    l++;
  }
  auto t = tarn::prepare_needle<wchar_t, wchar_t>(needle, l);
  const wchar_t* z = h + l;  // elements before z are known to be non-zero
  auto ensure = [&z, l](const wchar_t* w) {
    if (static_cast<size_t>(z - w) >= l) return true;
    // The step is at least l, so a single extension always covers the window.
    size_t grow = l | 63;
    const wchar_t* end = wmemchr(z, 0, grow);
    if (end) {
      z = end;
      return static_cast<size_t>(end - w) >= l;
    }
    z += grow;
    return true;
  };
  return const_cast<wchar_t*>(tarn::two_way_search<wchar_t>(h, t, nullptr, ensure,
                                                             [](const wchar_t*) -> const wchar_t* { return nullptr; }));
}

extern "C" wchar_t* wcswcs(const wchar_t* haystack, const wchar_t* needle) noexcept {
  return wcsstr(haystack, needle);
}
