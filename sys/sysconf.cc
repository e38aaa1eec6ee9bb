// System configuration: sysconf, fpathconf/pathconf, confstr and the
// processor and memory counts.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include "runtime/syscall.h"

using tarn::sys;

namespace {

// One signed 16-bit entry per sysconf name:
//   0               unsupported (EINVAL);
//   -1 or >= 0      the answer itself;
//   -256 ... -2     a computed answer, chosen by the low byte;
//   below -256      the soft limit of the resource in the low 14 bits.
constexpr int name_count = 251;

// Selectors held in the low byte of a computed entry. They must stay below 255, because -256 + 255
// is -1, which sysconf returns as a plain answer.
enum computed : int {
  posix_version = 1,
  argument_max = 2,
  priority_max = 3,
  page_size = 4,
  int_max = 5,
  processors_configured = 6,
  processors_online = 7,
  physical_pages = 8,
  available_pages = 9,
  zero = 10,
  semaphore_value_max = 11,
  minimum_signal_stack = 12,
  signal_stack = 13,
};

// Selector 4 is stored as -252, and -252 & 0xff gives 4 back in sysconf.
constexpr short computed_entry(int which) { return static_cast<short>(-256 + which); }
// -16384 has its low 14 bits clear, so masking with 0x3fff recovers the resource: 7 is stored as
// -16377 and comes back as 7. The sum has to stay below -256 to be told apart from computed
// entries.
constexpr short limit_entry(int resource) { return static_cast<short>(-16384 + resource); }

// Form of the table used while it is built. Besides the values it notes which names were filled
// and whether one was filled twice, so that table_complete can check the coverage.
struct entry_table {
  short value[name_count] = {};
  bool set[name_count] = {};
  bool clash = false;

  // A second put for the same name overwrites the value, but the raised clash flag is never
  // lowered and fails the build.
  constexpr void put(int name, short v) {
    if (set[name]) clash = true;
    set[name] = true;
    value[name] = v;
  }
  constexpr void put_range(int first, int last, short v) {
    for (int n = first; n <= last; n++) put(n, v);
  }
};

// Ranges are inclusive {first, last} pairs, while the fixed rows are {name, value}. The order of
// the groups does not matter, since no name may appear in two of them.
constexpr entry_table build_table() {
  entry_table t;
  // Unsupported names.
  constexpr int unsupported[][2] = {{41, 41},   {45, 45},   {53, 59},   {61, 66},   {96, 96},   {101, 108},
                                    {110, 124}, {134, 136}, {140, 148}, {150, 152}, {156, 156}, {158, 158},
                                    {162, 163}, {166, 167}, {185, 234}};
  for (auto& r : unsupported) t.put_range(r[0], r[1], 0);
  // No fixed limit.
  constexpr int unlimited[][2] = {{5, 5},     {10, 10},   {13, 14},   {23, 24},   {27, 27},   {34, 35},
                                  {42, 43},   {48, 52},   {69, 70},   {76, 76},   {80, 81},   {87, 88},
                                  {92, 92},   {95, 95},   {97, 100},  {125, 126}, {128, 131}, {160, 161},
                                  {165, 165}, {168, 172}, {175, 177}, {179, 179}, {181, 184}, {237, 238},
                                  {240, 245}, {247, 248}};
  for (auto& r : unlimited) t.put_range(r[0], r[1], -1);
  // Options present at the POSIX version.
  constexpr int options[][2] = {{9, 9},     {11, 12},   {15, 22},   {29, 29},   {46, 47},   {67, 68},
                                {77, 79},   {82, 82},   {132, 133}, {137, 139}, {149, 149}, {153, 154},
                                {159, 159}, {164, 164}, {235, 236}};
  for (auto& r : options) t.put_range(r[0], r[1], computed_entry(posix_version));
  // Fixed values.
  constexpr int fixed[][2] = {{2, 100},   {3, 32},    {6, 6},     {7, 1},     {8, 1},     {31, 30},  {32, 256},
                              {36, 99},   {37, 2048}, {38, 99},   {39, 1000}, {40, 2},    {44, 255}, {60, 1024},
                              {71, 256},  {72, 32},   {73, 4},    {74, 128},  {75, 2048}, {89, 700}, {90, 700},
                              {91, 1},    {93, 1},    {94, 1},    {109, 20},  {127, 1},   {155, 1},  {157, 1},
                              {173, 40},  {178, 1},   {180, 255}, {239, 1}};
  // A fixed value must lie in 1 ... 32767. A larger one would turn negative in a short and be read
  // as another kind of entry, which is why 32768 is a computed answer.
  for (auto& f : fixed) t.put(f[0], static_cast<short>(f[1]));
  // Computed answers.
  t.put(_SC_ARG_MAX, computed_entry(argument_max));
  // Limits can change while the process runs, so the entry stores only which resource to ask for.
  t.put(_SC_CHILD_MAX, limit_entry(RLIMIT_NPROC));
  t.put(_SC_OPEN_MAX, limit_entry(RLIMIT_NOFILE));
  // A plain 0 would mean unsupported, so names whose answer really is zero go through a computed
  // entry.
  t.put(25, computed_entry(zero));
  t.put(174, computed_entry(zero));
  t.put(246, computed_entry(zero));
  t.put(26, computed_entry(int_max));
  t.put(33, computed_entry(semaphore_value_max));
  t.put(28, computed_entry(priority_max));
  t.put(_SC_PAGESIZE, computed_entry(page_size));
  t.put(_SC_NPROCESSORS_CONF, computed_entry(processors_configured));
  t.put(_SC_NPROCESSORS_ONLN, computed_entry(processors_online));
  t.put(_SC_PHYS_PAGES, computed_entry(physical_pages));
  t.put(_SC_AVPHYS_PAGES, computed_entry(available_pages));
  t.put(_SC_MINSIGSTKSZ, computed_entry(minimum_signal_stack));
  t.put(_SC_SIGSTKSZ, computed_entry(signal_stack));
  return t;
}

constexpr entry_table table_source = build_table();

// A forgotten name would otherwise keep its initial 0 and quietly read as unsupported.
constexpr bool table_complete() {
  for (int n = 0; n < name_count; n++)
    if (!table_source.set[n]) return false;
  return !table_source.clash;
}
static_assert(table_complete(), "every sysconf name has exactly one row");
// The rows mix bare numbers with _SC_ names; these samples tie the numbering to the header's.
static_assert(_SC_PAGESIZE == 30 && _SC_NPROCESSORS_ONLN == 84 && _SC_SIGSTKSZ == 250);

struct packed_table {
  short value[name_count];
};

// Keeps just the values, 251 * 2 = 502 bytes, so the lookup at run time does not carry the
// bookkeeping flags.
constexpr packed_table pack() {
  packed_table p = {};
  for (int n = 0; n < name_count; n++) p.value[n] = table_source.value[n];
  return p;
}

constexpr packed_table sysconf_table = pack();

// Processors the process may run on, counted over a 1024-bit mask; a
// failing query leaves the preset single processor.
long processor_count() {
  // The remaining bytes start at zero, so a kernel that fills only part of the mask leaves nothing
  // stray to count.
  unsigned char mask[128] = {1};
  sys(SYS_sched_getaffinity, 0, sizeof mask, mask);
  long n = 0;
  // Bytes 0xff and 0x0f, for example, add 8 + 4 = 12 processors.
  for (unsigned char byte : mask) n += __builtin_popcount(byte);
  return n;
}

long page_count(bool available) {
  struct sysinfo info;
  if (sys(SYS_sysinfo, &info) < 0) return -1;
  // The memory fields count units of mem_unit bytes; a zero unit is taken as one byte.
  unsigned long unit = info.mem_unit ? info.mem_unit : 1;
  unsigned long units = available ? info.freeram + info.bufferram : info.totalram;
  // The divisor has to match the page_size answer, since callers multiply the two. 2097152 units
  // of one byte give 512 pages.
  return static_cast<long>(units * unit / 4096);
}

// Gives 0 when the kernel supplies no value or one below 2048, which tells computed_answer to use
// its own defaults.
long kernel_minimum_signal_stack() {
  unsigned long m = getauxval(AT_MINSIGSTKSZ);
  return m >= 2048 ? static_cast<long>(m) : 0;
}

long computed_answer(int which) {
  switch (which) {
    case posix_version:
      return 200809L;
    case argument_max:
      return 131072;
    case priority_max:
      return 32768;
    case page_size:
      return 4096;
    case int_max:
    case semaphore_value_max:
      return 2147483647L;
    // Both names give the same number, so the configured count also shrinks when the process's
    // affinity is narrowed.
    case processors_configured:
    case processors_online:
      return processor_count();
    case physical_pages:
      return page_count(false);
    case available_pages:
      return page_count(true);
    case zero:
      return 0;
    case minimum_signal_stack: {
      long m = kernel_minimum_signal_stack();
      return m ? m : 2048;
    }
    case signal_stack: {
      long m = kernel_minimum_signal_stack();
      // A reported minimum of 2048 gives 2048 + 6144 = 8192, equal to the default; 3632 gives
      // 9776.
      return m ? m + 6144 : 8192;
    }
  }
  return -1;
}

}  // namespace

extern "C" {

long sysconf(int name) noexcept {
  // The unsigned comparison rejects negative names along with those past the end, and it comes
  // first so that the lookup stays in bounds.
  if (static_cast<unsigned>(name) >= static_cast<unsigned>(name_count) || sysconf_table.value[name] == 0) {
    tarn::set_errno(EINVAL);
    return -1;
  }
  short v = sysconf_table.value[name];
  // The tests go down through the entry ranges, so their order matters: 255 is returned as it is,
  // -252 becomes selector 4, and -16377 falls through to resource 7.
  if (v >= -1) return v;
  if (v >= -256) return computed_answer(v & 0xff);
  struct rlimit limit;
  if (getrlimit(v & 0x3fff, &limit) < 0) return -1;
  // No limit is reported as -1 with errno left alone, which is how a caller tells it from an
  // unsupported name.
  if (limit.rlim_cur == RLIM_INFINITY) return -1;
  return limit.rlim_cur > static_cast<rlim_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(limit.rlim_cur);
}

// The descriptor table's size is the open-file limit.
int getdtablesize() noexcept {
  struct rlimit limit;
  // INT_MAX covers a failed query as well as a soft limit too large for an int, RLIM_INFINITY
  // included.
  if (getrlimit(RLIMIT_NOFILE, &limit) < 0 || limit.rlim_cur > static_cast<rlim_t>(INT_MAX)) return INT_MAX;
  return static_cast<int>(limit.rlim_cur);
}

int get_nprocs_conf() noexcept { return static_cast<int>(sysconf(_SC_NPROCESSORS_CONF)); }
int get_nprocs() noexcept { return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)); }
long get_phys_pages() noexcept { return sysconf(_SC_PHYS_PAGES); }
long get_avphys_pages() noexcept { return sysconf(_SC_AVPHYS_PAGES); }

// The descriptor does not matter: every file system answers alike.
long fpathconf(int, int name) noexcept {
  // Indexed directly by the _PC_ names, 0 to _PC_2_SYMLINKS, so the order of the values matters;
  // the assertion catches one added or dropped. Here 0 is a real answer, unlike in sysconf_table.
  constexpr short values[] = {8,    255,  255,  255,  4096, 4096, 1,    1,    0,    1,   -1,
                              -1,   -1,   64,   4096, 4096, 4096, 4096, 4096, -1,   1};
  static_assert(sizeof values / sizeof values[0] == _PC_2_SYMLINKS + 1);
  if (static_cast<unsigned>(name) >= sizeof values / sizeof values[0]) {
    tarn::set_errno(EINVAL);
    return -1;
  }
  return values[name];
}

// The path is never looked at, so even one that does not exist gets an answer.
long pathconf(const char*, int name) noexcept { return fpathconf(-1, name); }

// Returns the room the whole string needs, whatever length is: "/bin:/usr/bin" has 13 characters
// and gives 14. snprintf cuts the copy to fit, and a length of 0 only measures. The result 0 is
// kept for unknown names.
size_t confstr(int name, char* buffer, size_t length) noexcept {
  const char* text;
  if (name == _CS_PATH) text = "/bin:/usr/bin";
  else if (name == 1 || name == 5 || (name >= 1116 && name <= 1151)) text = "";
  else {
    tarn::set_errno(EINVAL);
    return 0;
  }
  return static_cast<size_t>(snprintf(buffer, length, "%s", text)) + 1;
}

}  // extern "C"
