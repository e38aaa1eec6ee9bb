// Cancellation support shared by the system-call layer and the thread code.
#pragma once
#include "runtime/state.h"

extern "C" const char cancel_point_begin[], cancel_point_end[];
extern "C" long cancel_point_act();

namespace tarn {
// Ends the calling thread as cancelled (pthread_exit(PTHREAD_CANCELED)).  The
// thread code defines it; a weak default lives in runtime/cancel.cc.
[[noreturn]] void exit_cancelled_thread();
}  // namespace tarn
