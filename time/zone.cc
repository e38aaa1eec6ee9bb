// The process's local time zone: the TZ variable, POSIX rule strings, TZif
// zone files mapped whole, and the lookup of offset, daylight flag and
// abbreviation for an instant.
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "runtime/lock.h"
#include "runtime/map_file.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "time/zone.h"

// Builds one shared zone state from TZ and answers lookups from it. Each lookup takes
// timezone_lock, calls zone_reload, which does nothing while the TZ text equals the cached copy,
// and then asks either the mapped file's transition table or the rule. zone_reload chooses between
// parsing TZ as a rule and mapping a zone file, falling back to UTC if no usable file is found.
// Stored offsets count seconds west of UTC, while file records and the answers count east, hence
// the sign flips.
extern "C" char** __environ;

namespace tarn {

// Guards `zone` and the tzname, timezone and daylight globals written here; zone_reload expects
// the caller to hold it.
constinit volatile int timezone_lock = 0;
constexpr char utc_name[] = "UTC";

namespace {

// One daylight-time transition of a rule string.
struct transition_rule {
  int kind;    // 'M', 'J', or 0 for a plain day number
  int first;   // month (M) or day number (J, 0)
  int week;    // 1-5 (M)
  int weekday; // 0-6, 0 = Sunday (M)
  int time;    // seconds after local midnight
};

constexpr size_t tz_static_capacity = 32;
constexpr size_t tz_longest = 4097;
constexpr size_t tz_capacity_limit = 4098;
constexpr size_t header_size = 44;

struct zone_state {
  char* tz_copy;      // the TZ value the state was built from
  size_t tz_capacity;
  bool tz_cached;

  const unsigned char* map;  // mapped zone file, or null
  size_t map_length;
  const unsigned char* times;
  const unsigned char* indices;
  const unsigned char* types;
  const unsigned char* abbreviations;
  const unsigned char* abbreviations_end;
  unsigned time_width;       // 4 or 8
  unsigned timecnt;
  unsigned typecnt;
  bool footer_rule;          // a footer rule answers beyond the last transition

  char standard_name[7];
  char daylight_name[7];
  long standard_offset;      // seconds west of UTC of standard time
  int dst_offset;            // seconds west of UTC while daylight time is in force
  bool has_daylight;
  transition_rule start_rule;
  transition_rule end_rule;
};

constinit char tz_static_buffer[tz_static_capacity];
constinit zone_state zone = {tz_static_buffer, tz_static_capacity, false, nullptr, 0, nullptr, nullptr, nullptr,
                             nullptr, nullptr, 0, 0, 0, false, {}, {}, 0, 0, false, {}, {}};

inline unsigned read32(const unsigned char* p) {
  return static_cast<unsigned>(p[0]) << 24 | static_cast<unsigned>(p[1]) << 16 | static_cast<unsigned>(p[2]) << 8 | p[3];
}
inline long long read64(const unsigned char* p) {
  return static_cast<long long>(static_cast<unsigned long long>(read32(p)) << 32 | read32(p + 4));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A cursor over a rule string that need not be NUL-terminated (a footer).
struct cursor {
  const char* p;
  const char* end;
  char peek() const { return p < end ? *p : '\0'; }
  void skip() {
    if (p < end) p++;
  }
};

// Characters beyond six are consumed but dropped, so the name and its NUL fit seven bytes and
// parsing resumes after the whole name. The <> form admits digits and signs: "<+03>-3" yields
// "+03" and leaves "-3" for the offset.
void parse_zone_name(cursor& c, char* out) {
  size_t n = 0;
  if (c.peek() == '<') {
    c.skip();
    while (c.p < c.end && *c.p && *c.p != '>') {
      if (n < 6) out[n++] = *c.p;
      c.p++;
    }
    if (c.peek() == '>') c.skip();
  } else {
    while (is_letter(c.peek())) {
      if (n < 6) out[n++] = *c.p;
      c.p++;
    }
  }
  out[n] = '\0';
}

// A decimal number without a sign; wraps instead of overflowing.
int parse_number(cursor& c) {
  unsigned v = 0;
  while (is_digit(c.peek())) {
    v = v * 10 + static_cast<unsigned>(*c.p - '0');
    c.p++;
  }
  return static_cast<int>(v);
}

// [+|-]hh[:mm[:ss]], positive west of Greenwich.
int parse_zone_offset(cursor& c) {
  bool negative = false;
  if (c.peek() == '+' || c.peek() == '-') {
    negative = c.peek() == '-';
    c.skip();
  }
  unsigned v = static_cast<unsigned>(parse_number(c)) * 3600u;
  if (c.peek() == ':') {
    c.skip();
    v += static_cast<unsigned>(parse_number(c)) * 60u;
    if (c.peek() == ':') {
      c.skip();
      v += static_cast<unsigned>(parse_number(c));
    }
  }
  return static_cast<int>(negative ? 0u - v : v);
}

// Handles forms such as "M3.2.0/2", "J60" and "59". Separators are skipped without being checked,
// and the time shares the offset parser, so it may be signed or exceed a day; without "/" it is
// 02:00.
void parse_transition_rule(cursor& c, transition_rule* r) {
  r->kind = c.peek();
  if (r->kind == 'M') {
    c.skip();
    r->first = parse_number(c);
    c.skip();
    r->week = parse_number(c);
    c.skip();
    r->weekday = parse_number(c);
  } else if (r->kind == 'J') {
    c.skip();
    r->first = parse_number(c);
  } else {
    r->kind = 0;
    r->first = parse_number(c);
  }
  if (c.peek() == '/') {
    c.skip();
    r->time = parse_zone_offset(c);
  } else {
    r->time = 7200;
  }
}

bool starts_offset(char ch) { return ch == '+' || ch == '-' || is_digit(ch); }

// Leaves the mapping alone, so it serves footers as well as TZ itself. "EST5EDT,M3.2.0,M11.1.0"
// stores 18000 for standard time and 14400 for daylight time, since a missing daylight offset
// means one hour east of standard.
void parse_rule_string(cursor c) {
  parse_zone_name(c, zone.standard_name);
  tzname[0] = zone.standard_name;
  zone.standard_offset = parse_zone_offset(c);
  parse_zone_name(c, zone.daylight_name);
  tzname[1] = zone.daylight_name;
  if (zone.daylight_name[0]) {
    zone.has_daylight = true;
    zone.dst_offset = starts_offset(c.peek()) ? parse_zone_offset(c) : static_cast<int>(zone.standard_offset - 3600);
  } else {
    // No daylight variant: both names are the standard one, as for a zone
    // file without a footer.
    zone.has_daylight = false;
    zone.dst_offset = static_cast<int>(zone.standard_offset);
    tzname[1] = zone.standard_name;
  }
  if (c.peek() == ',') {
    c.skip();
    parse_transition_rule(c, &zone.start_rule);
    if (c.peek() == ',') {
      c.skip();
      parse_transition_rule(c, &zone.end_rule);
    }
  }
  timezone = zone.standard_offset;
  daylight = zone.has_daylight ? 1 : 0;
}

void unmap_zone_file() {
  if (zone.map) sys(SYS_munmap, zone.map, zone.map_length);
  zone.map = nullptr;
  zone.map_length = 0;
  zone.timecnt = zone.typecnt = 0;
  zone.footer_rule = false;
}

const unsigned char* map_path(const char* path, size_t* length) {
  if (runtime_state.secure_mode && strcmp(path, "/etc/localtime") != 0) return nullptr;
  return static_cast<const unsigned char*>(map_file_readonly(path, length));
}

const unsigned char* map_zone_name(const char* name, size_t* length) {
  if (name[0] == '.' || name[0] == '/') return map_path(name, length);
  size_t n = strlen(name);
  // A dot anywhere is refused, so ".." cannot lead out of the directories. The length limit keeps
  // the result inside `path`: at most 20 + 255 + 1 = 276 of 288 bytes.
  if (n >= 256 || memchr(name, '.', n)) return nullptr;
  static constexpr const char* directories[] = {"/usr/share/zoneinfo/", "/share/zoneinfo/", "/etc/zoneinfo/"};
  char path[288];
  for (const char* dir : directories) {
    size_t d = strlen(dir);
    memcpy(path, dir, d);
    memcpy(path + d, name, n + 1);
    if (auto* m = static_cast<const unsigned char*>(map_file_readonly(path, length))) return m;
  }
  return nullptr;
}

// Sizes of a data block from the header in front of it.
struct block_counts {
  unsigned long long isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt;
};
// The 32-bit counts are widened to 64 bits, so the size sums accept_zone_file builds from them
// cannot wrap.
block_counts read_counts(const unsigned char* header) {
  return {read32(header + 20), read32(header + 24), read32(header + 28),
          read32(header + 32), read32(header + 36), read32(header + 40)};
}

// Records the chosen data block; false when the file is malformed.
bool accept_zone_file(const unsigned char* m, size_t length) {
  if (length < header_size || memcmp(m, "TZif", 4) != 0) return false;
  block_counts c = read_counts(m);
  unsigned long long block = header_size;
  unsigned width = 4;
  unsigned long long leap_width = 8;
  if (m[4] != 0) {
    // Version 2 and later files repeat the data with 64-bit times after a 32-bit block. That first
    // block is measured only to be skipped: each transition takes 4 + 1 bytes, each type 6, each
    // leap second 4 + 4.
    unsigned long long first = c.isutcnt + c.isstdcnt + 8 * c.leapcnt + 5 * c.timecnt + 6 * c.typecnt + c.charcnt;
    unsigned long long second = header_size + first;
    if (second + header_size > length) return false;
    c = read_counts(m + second);
    block = second + header_size;
    width = 8;
    leap_width = 12;
  }
  unsigned long long indices = block + width * c.timecnt;
  unsigned long long types = indices + c.timecnt;
  unsigned long long abbreviations = types + 6 * c.typecnt;
  unsigned long long abbreviations_end = abbreviations + c.charcnt;
  unsigned long long block_end = abbreviations_end + leap_width * c.leapcnt + c.isstdcnt + c.isutcnt;
  // These checks, with the two loops below, let lookups index the tables without testing bounds;
  // the final NUL ends every abbreviation inside the mapping.
  if (block_end > length || c.typecnt == 0 || c.charcnt == 0 || m[abbreviations_end - 1] != 0) return false;
  for (unsigned long long i = 0; i < c.timecnt; i++)
    if (m[indices + i] >= c.typecnt) return false;
  for (unsigned long long i = 0; i < c.typecnt; i++)
    if (m[types + 6 * i + 5] >= c.charcnt) return false;

  // From here `zone` owns the mapping; on a false return it stays with the caller, which unmaps
  // it.
  zone.map = m;
  zone.map_length = length;
  zone.time_width = width;
  zone.timecnt = static_cast<unsigned>(c.timecnt);
  zone.typecnt = static_cast<unsigned>(c.typecnt);
  zone.times = m + block;
  zone.indices = m + indices;
  zone.types = m + types;
  zone.abbreviations = m + abbreviations;
  zone.abbreviations_end = m + abbreviations_end;

  // The footer: a rule string between the last two newlines of the file.
  if (m[length - 1] == '\n' && length - 1 > block_end) {
    // Scans back from the final newline to the one before it. An empty footer, two adjacent
    // newlines, leaves start at length - 1 and is ignored.
    size_t start = length - 1;
    while (start > block_end && m[start - 1] != '\n') start--;
    if (start > block_end && start < length - 1) {
      parse_rule_string({reinterpret_cast<const char*>(m + start), reinterpret_cast<const char*>(m + length - 1)});
      zone.footer_rule = true;
      return true;
    }
  }

  // No usable footer: the globals come from the type records.
  tzname[0] = tzname[1] = nullptr;
  zone.standard_offset = 0;
  zone.dst_offset = 0;
  zone.has_daylight = false;
  for (unsigned i = 0; i < zone.typecnt; i++) {
    const unsigned char* type = zone.types + 6 * i;
    long offset = static_cast<int>(read32(type));
    char* abbreviation = const_cast<char*>(reinterpret_cast<const char*>(zone.abbreviations + type[5]));
    if (!type[4] && !tzname[0]) {
      tzname[0] = abbreviation;
      zone.standard_offset = -offset;
    } else if (type[4] && !tzname[1]) {
      tzname[1] = abbreviation;
      zone.dst_offset = static_cast<int>(-offset);
      zone.has_daylight = true;
    }
  }
  if (!tzname[0]) tzname[0] = tzname[1] ? tzname[1] : const_cast<char*>(utc_name);
  if (!zone.has_daylight) {
    tzname[1] = tzname[0];
    zone.dst_offset = static_cast<int>(zone.standard_offset);
  }
  timezone = zone.standard_offset;
  daylight = zone.has_daylight ? 1 : 0;
  return true;
}

// Keeps a copy of the TZ value the state is built from.
void cache_tz(const char* s, size_t n) {
  if (n < zone.tz_capacity) {
    memcpy(zone.tz_copy, s, n + 1);
    zone.tz_cached = true;
    return;
  }
  // Capacity doubles, grows further if needed and is capped: from 32, a 40-byte value gets 64 and
  // a 100-byte value 101. zone_reload limits n to 4097, so the cap still leaves room for the NUL.
  size_t capacity = zone.tz_capacity * 2;
  if (n >= capacity) capacity = n + 1;
  if (capacity > tz_capacity_limit) capacity = tz_capacity_limit;
  char* fresh = static_cast<char*>(malloc(capacity));
  if (!fresh) {
    zone.tz_cached = false;
    return;
  }
  if (zone.tz_copy != tz_static_buffer) free(zone.tz_copy);
  zone.tz_copy = fresh;
  zone.tz_capacity = capacity;
  memcpy(fresh, s, n + 1);
  zone.tz_cached = true;
}

// The instant of a transition rule in year `year` (since 1900), counted as
// local seconds from the Epoch.
long long rule_instant(const transition_rule& r, long long year) {
  bool leap;
  long long base = year_start_seconds(year, &leap);
  if (r.kind == 'M') {
    int m = r.first;
    if (m < 1) m = 1;
    if (m > 12) m = 12;
    long long off = month_start_seconds(m - 1, leap);
    // The Epoch was a Thursday, so adding four days (345600 s) makes whole days modulo 7 equal the
    // weekday with Sunday as 0; the correction below handles dates before 1970.
    long long first_day = base + off + 345600;
    long long mod = first_day % 604800;
    if (mod < 0) mod += 604800;
    int first_weekday = static_cast<int>(mod / 86400);
    // k is the zero-based day of the month. For M3.2.0 in 2024, March 1 is a Friday (5), so k = 0
    // - 5 + 7 = 2, week 2 adds 7, and index 9 is March 10.
    long long k = static_cast<long long>(r.weekday) - first_weekday;
    if (k < 0) k += 7;
    int length = m == 2 ? 28 + (leap ? 1 : 0) : ((2773 >> (m - 1)) & 1) ? 31 : 30;
    // Week 5 means the last such weekday: in a 31-day month k = 0 takes 28, giving the 29th, while
    // k = 3 takes 21, giving the 25th.
    if (r.week == 5) {
      k += k + 28 < length ? 28 : 21;
    } else {
      k += 7LL * (static_cast<long long>(r.week) - 1);
    }
    return base + off + 86400 * k + r.time;
  }
  long long n = r.first;
  if (r.kind == 'J') {
    // J days never count February 29, so J60 is March 1 in every year: index 59 normally, 60 in a
    // leap year.
    long long index = n < 60 || !leap ? n - 1 : n;
    return base + 86400 * index + r.time;
  }
  return base + 86400 * n + r.time;
}

struct zone_answer {
  int isdst;
  long offset;
  long opposite;
  const char* abbreviation;
};

zone_answer rule_answer(long long t, bool is_local) {
  zone_answer standard = {0, -zone.standard_offset, -static_cast<long>(zone.dst_offset), tzname[0]};
  if (!zone.has_daylight) return standard;
  // An estimate from the mean Gregorian year of 31556952 s, which the loops then correct in either
  // direction.
  long long y = t / 31556952 + 70;
  while (year_start_seconds(y, nullptr) > t) y--;
  while (year_start_seconds(y + 1, nullptr) < t) y++;
  long long start = rule_instant(zone.start_rule, y);
  long long end = rule_instant(zone.end_rule, y);
  // Rule instants are wall-clock times, each read on the clock in force before the change: with
  // offsets 18000 and 14400, a 02:00 start is 07:00 UTC and a 02:00 end is 06:00 UTC. A local `t`
  // is compared as it stands.
  if (!is_local) {
    start += zone.standard_offset;
    end += zone.dst_offset;
  }
  // South of the equator start falls after end, so daylight time wraps around the new year.
  bool dst = start < end ? (start <= t && t < end) : (t < end || t >= start);
  if (!dst) return standard;
  return {1, -static_cast<long>(zone.dst_offset), -zone.standard_offset, tzname[1]};
}

long long transition_time(unsigned i) {
  const unsigned char* p = zone.times + zone.time_width * i;
  // 32-bit times go through int so that instants before 1970 stay negative.
  return zone.time_width == 8 ? read64(p) : static_cast<int>(read32(p));
}
const unsigned char* type_record(unsigned k) { return zone.types + 6 * k; }
long type_offset(unsigned k) { return static_cast<int>(read32(type_record(k))); }
unsigned type_at(unsigned i) { return zone.indices[i]; }

zone_answer type_answer(unsigned k, unsigned opposite) {
  const unsigned char* r = type_record(k);
  return {r[4] ? 1 : 0, type_offset(k), type_offset(opposite),
          reinterpret_cast<const char*>(zone.abbreviations + r[5])};
}

// The type before the first transition: the first standard-time type.
unsigned first_standard_type() {
  for (unsigned k = 0; k < zone.typecnt; k++)
    if (!type_record(k)[4]) return k;
  return 0;
}

// The type of transition `i` with a neighbour of the other daylight state.
zone_answer transition_answer(unsigned i) {
  unsigned k = type_at(i);
  bool dst = type_record(k)[4];
  unsigned opposite = k;
  if (i > 0 && static_cast<bool>(type_record(type_at(i - 1))[4]) != dst) opposite = type_at(i - 1);
  else if (i + 1 < zone.timecnt && static_cast<bool>(type_record(type_at(i + 1))[4]) != dst) opposite = type_at(i + 1);
  return type_answer(k, opposite);
}

zone_answer file_answer(long long t, bool is_local) {
  unsigned n = zone.timecnt;
  if (n == 0) return type_answer(0, 0);
  // Bisection: the answer stays within the m entries starting at lo. For local time, candidate j
  // is tested with the offset in force just before it, that of entry j - 1; h is at least 1, so
  // that entry exists.
  unsigned lo = 0, m = n;
  while (m > 1) {
    unsigned h = m / 2;
    unsigned j = lo + h;
    long long c = is_local ? type_offset(type_at(j - 1)) : 0;
    if (t - c < transition_time(j)) {
      m = h;
    } else {
      m -= h;
      lo = j;
    }
  }
  // lo == 0 can also mean that `t` precedes the first transition, which the search does not test.
  if (lo == 0) {
    unsigned s0 = first_standard_type();
    long long c = is_local ? type_offset(s0) : 0;
    if (t - c < transition_time(0)) return type_answer(s0, type_at(0));
  }
  if (lo == n - 1) {
    // Beyond the table: the footer's rule, or the last transition's type.
    if (zone.footer_rule) return rule_answer(t, is_local);
    return transition_answer(lo);
  }
  if (lo == 0) {
    unsigned k = type_at(0);
    unsigned other = type_at(1);
    bool differs = static_cast<bool>(type_record(other)[4]) != static_cast<bool>(type_record(k)[4]);
    return type_answer(k, differs ? other : k);
  }
  return transition_answer(lo);
}

// getenv("TZ"), with the name compared inline: every lookup asks, so the
// scan is kept to a few byte comparisons per variable.
const char* tz_variable() {
  if (char** env = __environ)
    for (; *env; env++) {
      const char* e = *env;
      if (e[0] == 'T' && e[1] == 'Z' && e[2] == '=') return e + 3;
    }
  return nullptr;
}

}  // namespace

void zone_reload() {
  // An unset TZ means the system default file, an empty one UTC. The file is not looked at again
  // while the cached text stays the same, so a replaced /etc/localtime goes unnoticed until TZ
  // changes.
  const char* s = tz_variable();
  if (!s) s = "/etc/localtime";
  else if (!*s) s = utc_name;
  if (zone.tz_cached && strcmp(zone.tz_copy, s) == 0) return;

  zone.start_rule = {};
  zone.end_rule = {};
  // tzname may point into the old mapping; each path below sets both entries again before
  // returning.
  unmap_zone_file();

  size_t n = strlen(s);
  if (n > tz_longest) {
    s = utc_name;
    n = 3;
  }
  // Cached before the zone is known to be usable, so a file that fails to load is not tried again
  // on each lookup.
  cache_tz(s, n);

  const char* file = nullptr;
  if (*s == ':') {
    file = s + 1;
  } else {
    char scratch[7];
    cursor c = {s, s + n};
    parse_zone_name(c, scratch);
    // A rule needs a name followed by an offset, apart from plain UTC and GMT: "EST5EDT" is a
    // rule, while "Europe/Paris" stops at the slash and is taken as a file.
    bool rule = scratch[0] && (starts_offset(c.peek()) || strcmp(scratch, "UTC") == 0 || strcmp(scratch, "GMT") == 0);
    if (!rule) file = s;
  }
  if (file) {
    size_t length = 0;
    const unsigned char* m = map_zone_name(file, &length);
    if (m && accept_zone_file(m, length)) return;
    if (m) sys(SYS_munmap, m, length);
    unmap_zone_file();
    s = utc_name;
    n = 3;
  }
  parse_rule_string({s, s + n});
}

void zone_lookup(long long t, bool is_local, int* isdst, long* offset, long* opposite, const char** abbreviation) {
  lock_guard guard(&timezone_lock);
  zone_reload();
  zone_answer a = zone.map ? file_answer(t, is_local) : rule_answer(t, is_local);
  *isdst = a.isdst;
  *offset = a.offset;
  if (opposite) *opposite = a.opposite;
  *abbreviation = a.abbreviation;
}

// Compares addresses only and never reads through `name`, which may point into a mapping that is
// gone; a pointer that does not belong to the current state yields "".
const char* zone_name_check(const char* name) {
  lock_guard guard(&timezone_lock);
  zone_reload();
  if (name == utc_name || name == tzname[0] || name == tzname[1]) return name;
  auto* p = reinterpret_cast<const unsigned char*>(name);
  if (zone.map && p >= zone.abbreviations && p < zone.abbreviations_end) return name;
  return "";
}

}  // namespace tarn

extern "C" void tzset() noexcept {
  tarn::lock_guard guard(&tarn::timezone_lock);
  tarn::zone_reload();
}
