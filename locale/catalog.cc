// X/Open message catalogs: catopen finds a catalog file through NLSPATH and
// maps it whole; catgets searches its sorted set and message tables.
#include <errno.h>
#include <nl_types.h>
#include <stdlib.h>
#include <string.h>

#include "locale/locale_map.h"
#include "runtime/map_file.h"
#include "runtime/syscall.h"

namespace tarn {
namespace {

constexpr uint32_t catalog_magic = 0xff88ff89;
constexpr size_t header_size = 20;

// The words are stored big-endian, and the swap assumes a little-endian host. Copying through
// memcpy lets p have any alignment.
inline uint32_t big_endian_word(const unsigned char* p) {
  uint32_t w;
  memcpy(&w, p, 4);
  return __builtin_bswap32(w);
}

nl_catd bad_catalog() { return reinterpret_cast<nl_catd>(intptr_t{-1}); }

// Maps `path` and keeps it when it is a catalog of exactly its stated size.
void* open_catalog(const char* path) {
  size_t size;
  void* map = map_file_readonly(path, &size);
  if (!map) return nullptr;
  auto* b = static_cast<const unsigned char*>(map);
  // The size test comes first because the magic and the body length are read from the header.
  // catclose later unmaps by this same stated length, so a file that is longer or shorter than it
  // says must be refused here.
  if (size >= header_size && big_endian_word(b) == catalog_magic && size == big_endian_word(b + 8) + header_size)
    return map;
  sys(SYS_munmap, map, size);
  return nullptr;
}

// Appends to a bounded path buffer; false when it does not fit.
struct template_buffer {
  char text[4096];
  size_t length = 0;
  bool add(const char* s, size_t n) {
    // The comparison is >= so that one byte stays free for the terminator: text holds at most 4095
    // characters.
    if (n >= sizeof(text) - length) return false;
    memcpy(text + length, s, n);
    length += n;
    text[length] = 0;
    return true;
  }
};

// The entry of `id` in a table of `count` 12-byte entries sorted by their
// first word, or null.
const unsigned char* search_table(const unsigned char* table, uint32_t count, int id) {
  uint32_t lo = 0, hi = count;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    const unsigned char* e = table + size_t{12} * mid;
    int v = static_cast<int>(big_endian_word(e));
    if (v == id) return e;
    if (v < id) lo = mid + 1;
    else hi = mid;
  }
  return nullptr;
}

// Goes from set entry to message entry to string. A set entry holds its id, its message count and
// the index of its first message; the third word of a message entry is an offset into the strings.
const char* find_message(const unsigned char* b, int set_id, int msg_id) {
  uint64_t size = uint64_t{big_endian_word(b + 8)} + header_size;
  uint64_t sets = big_endian_word(b + 4);
  uint64_t messages = header_size + uint64_t{big_endian_word(b + 12)};
  uint64_t strings = header_size + uint64_t{big_endian_word(b + 16)};
  // The sums are 64-bit because 32 bits could wrap: 0x20000000 sets times 12 is 0x180000000, which
  // would be cut to 0x80000000.
  if (header_size + sets * 12 > size) return nullptr;
  const unsigned char* set = search_table(b + header_size, static_cast<uint32_t>(sets), set_id);
  if (!set) return nullptr;
  uint64_t count = big_endian_word(set + 4), first = big_endian_word(set + 8);
  if (messages + (first + count) * 12 > size) return nullptr;
  const unsigned char* msg = search_table(b + messages + first * 12, static_cast<uint32_t>(count), msg_id);
  if (!msg) return nullptr;
  uint64_t at = strings + big_endian_word(msg + 8);
  // The string must end inside the mapping, or a caller reading up to the NUL would run off its
  // end.
  if (at >= size || !memchr(b + at, 0, size - at)) return nullptr;
  return reinterpret_cast<const char*>(b + at);
}

}  // namespace
}  // namespace tarn

using namespace tarn;

// A name with a slash is used as a path and NLSPATH is not consulted. Otherwise the templates are
// tried from left to right and the first one that opens as a catalog wins.
extern "C" nl_catd catopen(const char* name, int flag) noexcept {
  if (name && strchr(name, '/')) {
    if (void* c = open_catalog(name)) return c;
    set_errno(ENOENT);
    return bad_catalog();
  }
  const char* templates = getenv("NLSPATH");
  if (!name || !templates || runtime_state.secure_mode) {
    set_errno(ENOENT);
    return bad_catalog();
  }
  const char* language;
  if (flag == NL_CAT_LOCALE) {
    const __locale_struct* loc = current_thread()->current_locale;
    language = locale_slot_name(loc ? locale_slot(resolve_locale(loc), lc_messages) : nullptr);
  } else {
    language = getenv("LANG");
    if (!language) language = "";
  }
  // For sr_RS.UTF-8@latin, %L gives all 17 characters, %l gives sr and %t gives RS. Without an
  // underscore, territory points at the terminator and %t adds nothing.
  size_t whole = strlen(language);
  size_t lang_length = strcspn(language, "_.@");
  const char* territory = language[lang_length] == '_' ? language + lang_length + 1 : language + whole;
  size_t territory_length = strcspn(territory, ".@");

  const char* p = templates;
  for (;;) {
    template_buffer t;
    bool ok = true;
    for (; *p && *p != ':'; p++) {
      // A template that has failed is still walked to its colon, so that the next one starts in
      // the right place.
      if (!ok) continue;
      if (*p != '%') {
        ok = t.add(p, 1);
        continue;
      }
      switch (p[1]) {
        case 'N': ok = t.add(name, strlen(name)); break;
        case 'L': ok = t.add(language, whole); break;
        case 'l': ok = t.add(language, lang_length); break;
        case 't': ok = t.add(territory, territory_length); break;
        case 'c': ok = t.add("UTF-8", 5); break;
        case '%': ok = t.add("%", 1); break;
        default: ok = false; break;
      }
      // Steps over the escape letter, but not over the terminator when the list ends in a lone
      // percent sign.
      if (p[1]) p++;
    }
    bool more = *p == ':';
    void* c = nullptr;
    // An empty template with a colon after it stands for the bare name: in ":/x/%N" name is opened
    // first, then /x/ followed by it.
    if (ok && t.length) c = open_catalog(t.text);
    else if (more) c = open_catalog(name);
    if (c) return c;
    if (!more) break;
    p++;
  }
  set_errno(ENOENT);
  return bad_catalog();
}

// The result points into the mapping, so it is valid only until catclose and must not be written
// to. On failure the caller gets its own fallback back.
extern "C" char* catgets(nl_catd cat, int set_id, int msg_id, const char* fallback) noexcept {
  if (!cat || cat == bad_catalog()) {
    set_errno(EBADF);
    return const_cast<char*>(fallback);
  }
  const char* s = find_message(static_cast<const unsigned char*>(cat), set_id, msg_id);
  if (s) return const_cast<char*>(s);
  set_errno(ENOMSG);
  return const_cast<char*>(fallback);
}

extern "C" int catclose(nl_catd cat) noexcept {
  if (!cat || cat == bad_catalog()) {
    set_errno(EBADF);
    return -1;
  }
  auto* b = static_cast<const unsigned char*>(cat);
  // The mapped length is not stored anywhere; it is computed again from the header, which
  // open_catalog matched against the file size.
  sys(SYS_munmap, cat, big_endian_word(b + 8) + header_size);
  return 0;
}
