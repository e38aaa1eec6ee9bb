/*
 * Declares the debugger's module-list record and the function it breaks on.
 */
#pragma once
#include <link.h>
namespace tarn {
extern r_debug debugger_record;
}
extern "C" void _dl_debug_state();
