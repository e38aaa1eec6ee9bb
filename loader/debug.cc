// The debugger rendezvous: debuggers find the module list through
// _dl_debug_addr and break on _dl_debug_state.
#include "loader/debug.h"

namespace tarn {
constinit r_debug debugger_record = {};
}

extern "C" __attribute__((visibility("default"), noinline)) void _dl_debug_state() { asm volatile(""); }

extern "C" {
__attribute__((visibility("default"))) r_debug* _dl_debug_addr = &tarn::debugger_record;
}
