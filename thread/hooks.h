// Points where the stream code joins the thread life cycle.  The thread
// code calls them; weak empty defaults live in thread/create.cc and
// thread/exit.cc, and the stream code supplies the real ones.
#pragma once

namespace tarn {

// Called once, by the first pthread_create, before the first thread starts:
// every open stream (and the three standard ones) gets a real lock.
void stdio_enter_multithreaded();

// Called by an ending thread (after its cleanup handlers and thread-specific
// destructors): marks every stream lock on the calling thread's
// held_stream_locks list as left by an ended thread.
void stdio_thread_exit();

}  // namespace tarn
