// Running one routine on every thread of the process (used where every
// thread must make the same system call: the identity setters, setrlimit).
#pragma once

namespace tarn {

// Runs callback(context) on each thread in turn, the caller last, with
// signal 34 as the vehicle; returns once every thread has run it.
void run_on_all_threads(void (*callback)(void*), void* context);

}  // namespace tarn
