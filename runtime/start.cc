// From the program's entry code to main.
#include <elf.h>
#include <stdlib.h>
#include "loader/constructors.h"
#include "runtime/state.h"
#include "runtime/syscall.h"
#include "runtime/thread.h"

extern "C" {
// Turns the stack the kernel prepared into a running program. It finds the environment and
// auxiliary vector behind argv, sets the page size, program name and stack guard, and then runs
// the constructors, main and exit. Unless the identity entries show an ordinary process, the
// standard descriptors are checked and secure_mode is set before the constructors run.
extern char** __environ;
extern char* __progname_full;
extern char* __progname;
extern uintptr_t __stack_chk_guard;
}

namespace tarn {
namespace {

using main_fn = int (*)(int, char**, char**);

[[noreturn]] void start_main_stage2(main_fn main, int argc, char** argv) {
  run_startup_constructors();
  exit(main(argc, argv, __environ));
}

// Loaded at run time so that nothing of the second stage moves ahead of the
// set-up steps.
using stage2_fn = void (*)(main_fn, int, char**);
constinit volatile stage2_fn start_stage2 = start_main_stage2;

// Refills closed standard descriptors from /dev/null in a secure process.
void secure_descriptor_check() {
  struct { int fd; short events, revents; } fds[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (sys(SYS_poll, fds, 3, 0) < 0) crash();
  for (auto& p : fds) {
    if (p.revents & 0x20 /* POLLNVAL */) {
      // open returns the lowest free number, and the loop goes upwards, so each closed descriptor
      // is refilled under its own number.
      long fd = sys(SYS_open, "/dev/null", 02 /* O_RDWR */ | 0100000 /* O_LARGEFILE */);
      if (fd < 0) crash();
    }
  }
  runtime_state.secure_mode = 1;
}

}  // namespace
}  // namespace tarn

using namespace tarn;

extern "C" __attribute__((visibility("default"), noreturn)) void __libc_start_main(
    int (*main)(int, char**, char**), int argc, char** argv, void (*)(), void (*)(), void (*)()) {
  // Skips the null that ends argv: with argc 2 the environment starts at argv + 3.
  char** envp = argv + argc + 1;
  __environ = envp;
  char** e = envp;
  while (*e) e++;
  uintptr_t* auxv = reinterpret_cast<uintptr_t*>(e + 1);
  runtime_state.aux_vector = auxv;

  uintptr_t aux[38];
  // Records which entries were seen, because a value of 0 (a root user id, say) looks the same as
  // an absent one in aux.
  unsigned long long present = 0;
  for (int i = 0; i < 38; i++) aux[i] = 0;
  for (uintptr_t* a = auxv; a[0]; a += 2)
    if (a[0] < 38) {
      aux[a[0]] = a[1];
      present |= 1ULL << a[0];
    }

  if (aux[AT_SYSINFO]) at_sysinfo_value = aux[AT_SYSINFO];
  runtime_state.system_page_size = aux[AT_PAGESZ];

  char* name = argv[0];
  if (!name) name = aux[AT_EXECFN] ? reinterpret_cast<char*>(aux[AT_EXECFN]) : const_cast<char*>("");
  __progname_full = name;
  __progname = name;
  for (char* p = name; *p; p++)
    if (*p == '/') __progname = p + 1;

  uintptr_t guard;
  if (aux[AT_RANDOM]) {
    const unsigned char* r = reinterpret_cast<const unsigned char*>(aux[AT_RANDOM]);
    guard = 0;
    // Assembles the bytes from last to first, giving the same value as a little-endian load
    // without needing alignment.
    for (int i = 7; i >= 0; i--) guard = guard << 8 | r[i];
  } else {
    guard = reinterpret_cast<uintptr_t>(&__stack_chk_guard) * 0x9e3779b97f4a7c15ULL;
  }
  // Clears the guard's second byte in memory, so a C string operation stops there.
  guard &= ~static_cast<uintptr_t>(0xff00);
  __stack_chk_guard = guard;
  current_thread()->stack_guard = guard;

  // A missing identity entry counts as a mismatch: the stricter reading.
  constexpr unsigned long long ids = 1ULL << AT_UID | 1ULL << AT_EUID | 1ULL << AT_GID | 1ULL << AT_EGID;
  bool plain = (present & ids) == ids && aux[AT_UID] == aux[AT_EUID] && aux[AT_GID] == aux[AT_EGID] &&
               aux[AT_SECURE] == 0;
  if (!plain) secure_descriptor_check();

  start_stage2(main, argc, argv);
  __builtin_unreachable();
}
