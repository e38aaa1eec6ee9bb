// Module constructors and destructors.
#pragma once

namespace tarn {
struct module_record;
// Builds the start-up constructor queue for the program (before the final
// relocations, since it may allocate).
void build_startup_ctor_queue();
// Runs the start-up queue (from __libc_start_main).
void run_startup_constructors();
// exit(): destructors of constructed modules, most recent first.
void run_module_destructors();
}  // namespace tarn
