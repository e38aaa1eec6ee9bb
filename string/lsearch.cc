// lsearch and lfind: linear search of an unsorted array; lsearch appends
// the key when it is missing.
#include <search.h>

namespace {

// Both entry points share one front-to-back scan, which returns the first element that cmp calls
// equal, or null, also for a count of zero. The key is always the first argument of cmp.
unsigned char *find(const void *key, const void *base, size_t nel, size_t width,
                    int (*cmp)(const void *, const void *)) {
  const unsigned char *p = static_cast<const unsigned char *>(base);
  for (size_t i = 0; i < nel; i++, p += width)
    if (cmp(key, p) == 0) return const_cast<unsigned char *>(p);
  return nullptr;
}

}  // namespace

extern "C" void *lfind(const void *key, const void *base, size_t *nelp, size_t width,
                       int (*cmp)(const void *, const void *)) {
  return find(key, base, *nelp, width, cmp);
}

extern "C" void *lsearch(const void *key, void *base, size_t *nelp, size_t width,
                         int (*cmp)(const void *, const void *)) {
  if (unsigned char *match = find(key, base, *nelp, width, cmp)) return match;
  // The caller's array must have room for one more element here. The key is copied as width raw
  // bytes, and only then is the count raised.
  unsigned char *end = static_cast<unsigned char *>(base) + *nelp * width;
  const unsigned char *from = static_cast<const unsigned char *>(key);
  for (size_t i = 0; i < width; i++) end[i] = from[i];
  ++*nelp;
  return end;
}
