// Mutex operations on the library's view of pthread_mutex_t, shared with
// the condition variables.
#pragma once

#include <time.h>
#include "thread/layout.h"

namespace tarn {

int mutex_trylock(mutex_object* m);
int mutex_timedlock(mutex_object* m, const timespec* at);
int mutex_unlock(mutex_object* m);
// Relocking by a condition waiter (which may have been woken by an unlock
// of the mutex): keeps the sleepers bit for those still waiting.
int mutex_relock(mutex_object* m);
int mutex_lock_slow(mutex_object* m, const timespec* at);

}  // namespace tarn
