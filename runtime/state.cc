// Process-wide runtime state and the exported objects that hang off it.
#include "runtime/state.h"

namespace tarn {
constinit runtime_state_record runtime_state = {};
constinit uintptr_t at_sysinfo_value = 0;
constinit volatile int abort_lock = 0;
constinit int eintr_reportable = 0;
}  // namespace tarn

// environ and its aliases are one object; the aliases are weak so that a
// copy relocation of any of the names moves all of them.
extern "C" {
__attribute__((visibility("default"))) char** __environ = nullptr;
__attribute__((visibility("default"), weak, alias("__environ"))) extern char** environ;
__attribute__((visibility("default"), weak, alias("__environ"))) extern char** _environ;
__attribute__((visibility("default"), weak, alias("__environ"))) extern char** ___environ;

__attribute__((visibility("default"))) char* __progname_full = const_cast<char*>("");
__attribute__((visibility("default"))) char* __progname = const_cast<char*>("");
__attribute__((visibility("default"), weak, alias("__progname_full"))) extern char* program_invocation_name;
__attribute__((visibility("default"), weak, alias("__progname"))) extern char* program_invocation_short_name;

__attribute__((visibility("default"))) uintptr_t __stack_chk_guard = 0;

__attribute__((visibility("default"))) void _init() {}
__attribute__((visibility("default"))) void _fini() {}
}
