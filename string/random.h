// The lock of the random() generator state, for code (fork) that must
// hold every subsystem lock at once.
#pragma once

namespace tarn {
extern volatile int random_lock;
}
