// Mutex operations on the library's view of pthread_mutex_t, shared with
// the condition variables.
#pragma once

#include <time.h>
#include "thread/layout.h"

namespace tarn {

int mutex_trylock(mutex_object* m);
int mutex_timedlock(mutex_object* m, const timespec* at);
int mutex_unlock(mutex_object* m);
// Relocking by a thread that was woken to take the mutex (a condition
// waiter): keeps the sleepers bit for those still waiting.
int mutex_relock(mutex_object* m);
int mutex_lock_slow(mutex_object* m, const timespec* at);

}  // namespace tarn
