// Hooks through which thread creation and thread exit reach the streams.
#pragma once

namespace tarn {

// The first extra thread is about to be created: every open stream whose
// locking is still disabled gets a real lock.
void stdio_enter_multithreaded();

// The calling thread is ending: streams it still holds through flockfile
// stay locked, owned by nobody.
void stdio_thread_exit();

}  // namespace tarn
