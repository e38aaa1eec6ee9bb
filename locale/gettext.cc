// The gettext family: text domains, their directory bindings and the .mo
// catalogs found through them for the current locale.
#include <errno.h>
#include <libintl.h>
#include <stdlib.h>
#include <string.h>

#include "locale/locale_map.h"
#include "locale/plural.h"
#include "runtime/atomic.h"
#include "runtime/lock.h"
#include "runtime/map_file.h"
#include "runtime/syscall.h"

namespace tarn {

// Guards the binding list and the current text domain.
constinit volatile int text_domain_lock = 0;

namespace {

// The limit counts the terminator, so the longest name has 255 characters.
constexpr size_t domain_room = 256;   // a domain name is shorter than this
constexpr size_t directory_max = 4095;

// One directory chosen for one domain. Nodes stay in the list once published and their strings do
// not change, so readers walk it without the lock; only active is switched later.
struct domain_binding {
  domain_binding* next;
  int active;
  int directory_length;
  char* domain;
  char* directory;
  // the domain name and the directory follow
};

// A mapped .mo file, identified by binding, map and category together. The domain needs no field
// of its own because the binding already fixes it.
struct loaded_catalog {
  loaded_catalog* next;
  const char* base;
  size_t size;
  // Points either into the mapping at base or to the built-in default rule, so it is not to be
  // freed.
  const char* plural_rule;
  int nplurals;
  domain_binding* binding;
  const __locale_map* map;
  int category;
};

constinit char* current_domain = nullptr;
constinit domain_binding* bindings = nullptr;
constinit loaded_catalog* catalogs = nullptr;

// Takes no lock. The acquire load pairs with the release store in bindtextdomain, so a node that
// can be reached has its strings filled in.
domain_binding* active_binding(const char* domain) {
  for (domain_binding* b = __atomic_load_n(&bindings, __ATOMIC_ACQUIRE); b; b = b->next)
    if (__atomic_load_n(&b->active, __ATOMIC_ACQUIRE) && !strcmp(b->domain, domain)) return b;
  return nullptr;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads nplurals and the plural rule from the catalog's header entry.
void read_plural_forms(loaded_catalog* c) {
  // These defaults, one form for n equal to 1 and another for the rest, stay in force for whatever
  // part of the header is absent.
  c->nplurals = 2;
  c->plural_rule = "n!=1;";
  const char* line = catalog_lookup(c->base, c->size, "");
  while (line && strncmp(line, "Plural-Forms:", 13)) {
    line = strchr(line, '\n');
    if (line) line++;
  }
  if (!line) return;
  const char* p = line + 13;
  while (is_space(*p)) p++;
  if (!strncmp(p, "nplurals=", 9)) {
    p += 9;
    long v = 0;
    while (*p >= '0' && *p <= '9') {
      // Digits beyond the limit are skipped, not added. The largest value is 999999 * 10 + 9 =
      // 9999999, which fits an int.
      if (v < 1000000) v = v * 10 + (*p - '0');
      p++;
    }
    c->nplurals = static_cast<int>(v);
  }
  p = strchr(p, ';');
  if (!p) return;
  p++;
  while (is_space(*p)) p++;
  if (!strncmp(p, "plural=", 7)) c->plural_rule = p + 7;
}

class path_builder {
 public:
  void add(const char* s, size_t n) {
    // Clips the piece to the room left, keeping one byte for the terminator. len_ therefore never
    // exceeds the buffer size less one, and the subtraction cannot wrap.
    if (n > sizeof(buf_) - 1 - len_) n = sizeof(buf_) - 1 - len_;
    memcpy(buf_ + len_, s, n);
    len_ += n;
    buf_[len_] = 0;
  }
  void add(const char* s) { add(s, strlen(s)); }
  const char* str() const { return buf_; }

 private:
  char buf_[directory_max + 1 + 24 + 1 + 12 + domain_room + 4];
  size_t len_ = 0;
};

// Maps the catalog of `domain` for the locale named `name`: the most
// specific of language_territory@modifier, language_territory,
// language@modifier and language that exists.
const char* map_catalog(const domain_binding* b, const char* name, int category, const char* domain,
                        size_t* size) {
  // With sr_RS.UTF-8@latin, at points to @latin, base_length is 5 (sr_RS) and language_length is 2
  // (sr). The codeset is left out of the path. The stages then try sr_RS@latin, sr_RS, sr@latin
  // and sr.
  const char* at = strchrnul(name, '@');
  const char* dot = static_cast<const char*>(memchr(name, '.', static_cast<size_t>(at - name)));
  size_t base_length = static_cast<size_t>((dot ? dot : at) - name);
  const char* underscore = static_cast<const char*>(memchr(name, '_', base_length));
  size_t language_length = underscore ? static_cast<size_t>(underscore - name) : base_length;
  bool has_modifier = *at != 0;
  struct stage {
    size_t length;
    bool modifier;
    bool tried;
  } stages[4] = {
      {base_length, true, has_modifier},
      {base_length, false, true},
      {language_length, true, has_modifier && underscore},
      {language_length, false, underscore != nullptr},
  };
  for (const stage& s : stages) {
    if (!s.tried) continue;
    path_builder path;
    path.add(b->directory, static_cast<size_t>(b->directory_length));
    path.add("/");
    path.add(name, s.length);
    if (s.modifier) path.add(at);
    path.add("/");
    path.add(category_variable_names[category]);
    path.add("/");
    path.add(domain);
    path.add(".mo");
    if (void* map = map_file_readonly(path.str(), size)) return static_cast<const char*>(map);
  }
  return nullptr;
}

// Returns the cached catalog or maps and publishes a new one. A failure is not recorded, so the
// next call looks for the file again. Two threads that miss together may each add an entry; later
// searches use the one nearer the head.
loaded_catalog* find_catalog(domain_binding* b, const __locale_map* lm, int category, const char* domain) {
  for (loaded_catalog* c = __atomic_load_n(&catalogs, __ATOMIC_ACQUIRE); c; c = c->next)
    if (c->binding == b && c->map == lm && c->category == category) return c;
  size_t size;
  const char* base = map_catalog(b, lm->name, category, domain, &size);
  if (!base) return nullptr;
  auto* c = static_cast<loaded_catalog*>(malloc(sizeof(loaded_catalog)));
  if (!c) {
    sys(SYS_munmap, base, size);
    return nullptr;
  }
  c->base = base;
  c->size = size;
  c->binding = b;
  c->map = lm;
  c->category = category;
  // The plural fields must be set before the entry is pushed, since other threads can use it from
  // then on.
  read_plural_forms(c);
  loaded_catalog* head = __atomic_load_n(&catalogs, __ATOMIC_RELAXED);
  // A failed exchange reloads head, so next is set again on each try. The release order makes the
  // filled entry visible to the acquire load above.
  do c->next = head;
  while (!__atomic_compare_exchange_n(&catalogs, &head, c, true, __ATOMIC_RELEASE, __ATOMIC_RELAXED));
  return c;
}

// Returns null whenever there is no translation, and dcngettext then falls back to the caller's
// strings. The unsigned comparison of category also turns away negative values.
const char* translate(const char* domain, const char* msgid, const char* msgid_plural, unsigned long n,
                      int category) {
  if (!msgid || static_cast<unsigned>(category) >= locale_category_count) return nullptr;
  if (!domain) domain = __atomic_load_n(&current_domain, __ATOMIC_ACQUIRE);
  if (!domain) domain = "messages";
  if (strnlen(domain, domain_room) >= domain_room) return nullptr;
  domain_binding* b = active_binding(domain);
  if (!b) return nullptr;
  const __locale_struct* loc = current_thread()->current_locale;
  const __locale_map* lm = loc ? locale_slot(resolve_locale(loc), category) : nullptr;
  if (!lm) return nullptr;
  loaded_catalog* c = find_catalog(b, lm, category, domain);
  if (!c) return nullptr;
  size_t length;
  const char* t = catalog_lookup(c->base, c->size, msgid, &length);
  // A catalog stating zero plural forms yields the first string whatever n is.
  if (!t || !msgid_plural || c->nplurals == 0) return t;
  unsigned long k = plural_rule_eval(c->plural_rule, n);
  if (k >= static_cast<unsigned long>(c->nplurals)) return nullptr;
  // The forms are consecutive NUL-terminated strings inside the entry.
  const char* end = t + length;
  for (; k; k--) {
    t += strlen(t) + 1;
    if (t > end) return nullptr;
  }
  return t;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" char* dcngettext(const char* domain, const char* msgid, const char* msgid_plural, unsigned long n,
                            int category) noexcept {
  thread_descriptor* self = current_thread();
  // The lookup can fail in several places, and callers may be formatting a message about errno, so
  // its value is put back afterwards.
  int saved = self->errno_value;
  const char* t = translate(domain, msgid, msgid_plural, n, category);
  // Callers without a plural pass n = 1, so their null msgid_plural is not chosen here.
  if (!t) t = n == 1 ? msgid : msgid_plural;
  self->errno_value = saved;
  return const_cast<char*>(t);
}

extern "C" char* dngettext(const char* domain, const char* msgid, const char* msgid_plural, unsigned long n) noexcept {
  return dcngettext(domain, msgid, msgid_plural, n, lc_messages);
}

extern "C" char* ngettext(const char* msgid, const char* msgid_plural, unsigned long n) noexcept {
  return dcngettext(nullptr, msgid, msgid_plural, n, lc_messages);
}

extern "C" char* dcgettext(const char* domain, const char* msgid, int category) noexcept {
  return dcngettext(domain, msgid, nullptr, 1, category);
}

extern "C" char* dgettext(const char* domain, const char* msgid) noexcept {
  return dcngettext(domain, msgid, nullptr, 1, lc_messages);
}

extern "C" char* gettext(const char* msgid) noexcept { return dcngettext(nullptr, msgid, nullptr, 1, lc_messages); }

extern "C" char* textdomain(const char* domain) noexcept {
  if (!domain) {
    char* d = __atomic_load_n(&current_domain, __ATOMIC_ACQUIRE);
    return d ? d : const_cast<char*>("messages");
  }
  if (!*domain) domain = "messages";
  size_t n = strnlen(domain, domain_room);
  if (n >= domain_room) {
    set_errno(EINVAL);
    return nullptr;
  }
  // The name buffer is allocated once at full size and then overwritten in place. A pointer
  // returned earlier therefore shows the newer name after the next change.
  lock_guard guard(&text_domain_lock);
  char* d = current_domain;
  if (!d) {
    d = static_cast<char*>(malloc(domain_room));
    if (!d) return nullptr;
    // The buffer is made an empty string before it is published, so that a reader without the lock
    // does not see uninitialised bytes.
    d[0] = 0;
    __atomic_store_n(&current_domain, d, __ATOMIC_RELEASE);
  }
  memcpy(d, domain, n + 1);
  return d;
}

extern "C" char* bindtextdomain(const char* domain, const char* directory) noexcept {
  if (!domain) return nullptr;
  if (!directory) {
    domain_binding* b = active_binding(domain);
    return b ? b->directory : nullptr;
  }
  size_t dl = strnlen(domain, domain_room), rl = strnlen(directory, directory_max + 1);
  if (dl >= domain_room || rl > directory_max) {
    set_errno(EINVAL);
    return nullptr;
  }
  lock_guard guard(&text_domain_lock);
  // A pair of domain and directory seen before reuses its node, which keeps catalogs already
  // loaded through that binding findable.
  domain_binding* b = bindings;
  while (b && (strcmp(b->domain, domain) || strcmp(b->directory, directory))) b = b->next;
  if (!b) {
    // Node and strings share one block. For app and /usr/share/locale, 4 + 18 bytes follow the
    // struct, and directory starts 4 bytes after domain.
    b = static_cast<domain_binding*>(calloc(1, sizeof(domain_binding) + dl + 1 + rl + 1));
    if (!b) return nullptr;
    b->domain = reinterpret_cast<char*>(b + 1);
    b->directory = b->domain + dl + 1;
    memcpy(b->domain, domain, dl + 1);
    memcpy(b->directory, directory, rl + 1);
    b->directory_length = static_cast<int>(rl);
    b->next = bindings;
    __atomic_store_n(&bindings, b, __ATOMIC_RELEASE);
  }
  // The new binding is switched on before the others are switched off, so the domain is at no
  // point without an active one. While two are active, active_binding returns the first in the
  // list.
  __atomic_store_n(&b->active, 1, __ATOMIC_SEQ_CST);
  atomic_barrier();
  for (domain_binding* o = bindings; o; o = o->next)
    if (o != b && o->active && !strcmp(o->domain, domain)) {
      __atomic_store_n(&o->active, 0, __ATOMIC_SEQ_CST);
      atomic_barrier();
    }
  return b->directory;
}

// Keeps no setting and returns null either way; a codeset other than UTF-8, in any letter case,
// also sets EINVAL.
extern "C" char* bind_textdomain_codeset(const char* domain, const char* codeset) noexcept {
  if (codeset && strcasecmp(codeset, "UTF-8")) set_errno(EINVAL);
  return nullptr;
}
